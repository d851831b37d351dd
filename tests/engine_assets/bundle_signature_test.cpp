/*
 * Signs files with the external signing tool and checks that the engine accepts those signatures
 * and refuses everything else. MakeKeys and Sign run the tool, which leaves a key pair and a
 * ".sig" file next to the package; PackageSignature::Verify or LoadSigned then judges the result.
 * The order matters: a package has to be complete before it is signed, since one changed byte
 * makes its signature useless. Other tests check the signature with Nettle directly, the tool's
 * exit codes, and the development key that the build installs.
 */
#include <nettle/eddsa.h>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/package_signature.h"
#include "tests/engine_assets/bundle_test_support.h"

using namespace engine;
using namespace bundle_test;

namespace {

// A view, not a copy: the string must outlive the span and must not change while it is in use.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Strips line feeds and spaces from the end only, so a stray character elsewhere in a key file
// still shows up.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// A key pair made by the signing tool in the test's folder.
struct KeyPair {
  // This is a path, whereas publicKey holds the text of the key itself.
  std::string privateFile;
  std::string publicKey;
};

class SignatureTest : public BundleTest {
 protected:
  // Calling this twice with one name replaces the first pair on disk, but the KeyPair returned
  // earlier keeps its old public key.
  KeyPair MakeKeys(const std::string& name) {
    KeyPair keys{dir.file(name + ".key"), ""};
    EXPECT_EQ(Shell(Quote(QV_SIGN_PACKAGE) + " keygen " + Quote(keys.privateFile) + " " + Quote(dir.file(name + ".pub"))), 0);
    keys.publicKey = Trimmed(ReadAll(dir.file(name + ".pub")));
    return keys;
  }
  void Sign(const KeyPair& keys, const std::string& package) {
    // A failed ASSERT leaves this helper but not the calling test, which goes on without a fresh
    // signature.
    ASSERT_EQ(Shell(Quote(QV_SIGN_PACKAGE) + " sign " + Quote(keys.privateFile) + " " + Quote(package)), 0);
  }
  std::shared_ptr<AssetBundleCreateRequest> LoadSigned(const std::string& path, const std::string& key) {
    auto request = AssetBundle::LoadSignedFromFileAsync(path, key);
    EXPECT_TRUE(StepUntil([&] { return request->isDone(); }));
    return request;
  }
};

TEST_F(SignatureTest, VerifyAcceptsOnlyTheSignedBytesUnderTheSigningKey) {
  const KeyPair keys = MakeKeys("dev");
  const KeyPair other = MakeKeys("other");
  const std::string package = Noise(5000, 11);
  WriteAll(dir.file("pkg.zip"), package);
  Sign(keys, dir.file("pkg.zip"));
  const std::string sig = ReadAll(dir.file("pkg.zip.sig"));
  ASSERT_EQ(sig.size(), 129u);  // 128 digits and a line end

  std::string tampered = package;
  // Flips a single bit, the smallest change a package can have.
  tampered[2500] = static_cast<char>(tampered[2500] ^ 1);
  std::string tamperedSig = sig;
  // Swaps one hexadecimal digit for another, so the signature still parses and has to fail in the
  // check itself, not as a malformed file.
  tamperedSig[10] = tamperedSig[10] == '0' ? '1' : '0';
  std::string upperKey = keys.publicKey;
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  for (auto& c : upperKey) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  struct Case {
    const char* what;
    std::string package, signature, key;
    std::string expected;  // "" for a good signature
  };
  // Input of the wrong form and a failed check have different messages, so each case also shows
  // how far Verify got.
  const std::string mismatch = "the package signature does not match the package and the public key";
  const std::string badKey = "the public key is not 64 hexadecimal digits";
  const std::string badSig = "the signature file does not hold 128 hexadecimal digits";
  // Space around a key or signature is accepted, space inside a signature is not. Dropping two
  // characters from the key leaves 62 digits, which is a matter of form. The key off the curve has
  // its full 64 digits, so it passes that test and is reported as a mismatch.
  const std::vector<Case> cases = {
      {"good", package, sig, keys.publicKey, ""},
      {"key in capitals, spaces around", package, "  " + sig + "\r\n", " " + upperKey + "\n", ""},
      {"wrong key", package, sig, other.publicKey, mismatch},
      {"tampered byte", tampered, sig, keys.publicKey, mismatch},
      {"one byte more", package + "x", sig, keys.publicKey, mismatch},
      {"tampered signature", package, tamperedSig, keys.publicKey, mismatch},
      {"empty signature file", package, "", keys.publicKey, badSig},
      {"short signature", package, sig.substr(0, 100), keys.publicKey, badSig},
      {"signature not hex", package, std::string(128, 'g'), keys.publicKey, badSig},
      {"signature with inner space", package, sig.substr(0, 64) + " " + sig.substr(64), keys.publicKey, badSig},
      {"no key", package, sig, "", "no public key is set"},
      {"short key", package, sig, keys.publicKey.substr(2), badKey},
      {"key not hex", package, sig, "z" + keys.publicKey.substr(1), badKey},
      {"PEM text as key", package, sig, "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA\n-----END PUBLIC KEY-----", badKey},
      {"key of a point off the curve", package, sig, std::string(63, 'f') + "7", mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackageSignature::Result result = PackageSignature::Verify(Bytes(c.package), c.signature, c.key);
    // The result's truth value and its error text must agree: true goes with an empty error, false
    // with a message.
    EXPECT_EQ(static_cast<bool>(result), c.expected.empty());
    if (c.expected.empty()) {
      EXPECT_EQ(result.error, "");
    } else {
      EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    }
  }
}

TEST_F(SignatureTest, ToolSignaturesAreStandardEd25519) {
  // The tool's signature checks out with Nettle called directly, so the file format is plain
  // hexadecimal over the package's exact bytes.
  const KeyPair keys = MakeKeys("dev");
  WriteAll(dir.file("p"), "exact bytes");
  Sign(keys, dir.file("p"));
  // Two digits make one byte, so "1f" becomes 31 and 128 digits become 64 bytes. An odd digit at
  // the end is dropped, which the size checks below would notice.
  auto unhex = [](const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
  };
  auto pub = unhex(keys.publicKey);
  auto sig = unhex(Trimmed(ReadAll(dir.file("p.sig"))));
  ASSERT_EQ(pub.size(), 32u);
  ASSERT_EQ(sig.size(), 64u);
  const std::string msg = "exact bytes";
  // Nettle returns 1 for a valid signature. It is given the message itself and no digest, so the
  // tool must have signed the raw bytes.
  EXPECT_EQ(ed25519_sha512_verify(pub.data(), msg.size(), reinterpret_cast<const uint8_t*>(msg.data()), sig.data()), 1);
  // The private key file is its owner's alone.
  auto perms = std::filesystem::status(keys.privateFile).permissions();
  // Keeps just the bits for group and others: mode 0600 leaves none, while 0640 would leave the
  // group's read bit and fail.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);
}

TEST_F(SignatureTest, ToolRefusesBadCommandLinesAndKeys) {
  const std::string tool = Quote(QV_SIGN_PACKAGE);
  WriteAll(dir.file("p"), "x");
  WriteAll(dir.file("bad.key"), "not a key\n");
  // std::system returns a wait status, and WEXITSTATUS takes the exit code out of it. The tool
  // exits with 2 for a wrong command line and with 1 for a key it cannot use.
  EXPECT_EQ(WEXITSTATUS(Shell(tool + " 2>/dev/null")), 2);
  EXPECT_EQ(WEXITSTATUS(Shell(tool + " sign 2>/dev/null")), 2);
  EXPECT_EQ(WEXITSTATUS(Shell(tool + " sign " + Quote(dir.file("bad.key")) + " " + Quote(dir.file("p")) + " 2>/dev/null")), 1);
  EXPECT_EQ(WEXITSTATUS(Shell(tool + " sign " + Quote(dir.file("none.key")) + " " + Quote(dir.file("p")) + " 2>/dev/null")), 1);
  // A refused signing must not leave a signature file behind that looks like a result.
  EXPECT_FALSE(std::filesystem::exists(dir.file("p.sig")));
  // keygen --if-missing keeps an existing pair; plain keygen replaces it.
  const KeyPair first = MakeKeys("k");
  ASSERT_EQ(Shell(tool + " keygen --if-missing " + Quote(dir.file("k.key")) + " " + Quote(dir.file("k.pub"))), 0);
  // Reading the file again shows that the pair on disk is unchanged, not merely that the command
  // succeeded.
  EXPECT_EQ(Trimmed(ReadAll(dir.file("k.pub"))), first.publicKey);
  ASSERT_EQ(Shell(tool + " keygen " + Quote(dir.file("k.key")) + " " + Quote(dir.file("k.pub"))), 0);
  EXPECT_NE(Trimmed(ReadAll(dir.file("k.pub"))), first.publicKey);
}

TEST_F(SignatureTest, SignedLoadsOpenOnlyWellSignedBundles) {
  const KeyPair keys = MakeKeys("dev");
  const KeyPair other = MakeKeys("other");
  PythonZip(dir, dir.file("hotfix"), {{"HotFix_Project_dll_res.bytes", "return 42"}}, true);
  Sign(keys, dir.file("hotfix"));

  auto good = LoadSigned(dir.file("hotfix"), keys.publicKey);
  ASSERT_NE(good->assetBundle(), nullptr) << good->error();
  EXPECT_EQ(good->assetBundle()->LoadAsset("HotFix_Project_dll_res")->text(), "return 42");
  good->assetBundle()->Unload(true);

  const std::string path = dir.file("hotfix");
  // The file is loaded anew on each call, so the changes made to it between the calls below take
  // effect.
  auto expectRefused = [&](const std::string& key, const std::string& expected) {
    auto r = LoadSigned(path, key);
    EXPECT_EQ(r->assetBundle(), nullptr);
    EXPECT_NE(r->error().find(expected), std::string::npos) << r->error();
  };
  expectRefused(other.publicKey, "the bundle " + path + " is not loaded: the package signature does not match");
  // A file name given in place of the key's text is refused for its form.
  expectRefused("hotfix_public.pem", "the public key is not 64 hexadecimal digits");
  expectRefused("", "no public key is set");

  std::string bytes = ReadAll(path);
  // The package changes after signing while its old signature file stays, so the two no longer
  // belong together.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
  WriteAll(path, bytes);
  expectRefused(keys.publicKey, "does not match");

  // The package is still the altered one, yet the error expected is the one for the absent
  // signature file, because without it there is nothing to compare.
  std::filesystem::remove(path + ".sig");
  expectRefused(keys.publicKey, "the signature file " + path + ".sig cannot be loaded: there is no such file");
}

TEST_F(SignatureTest, BuildInstallsTheDevelopmentPublicKey) {
  // The settings file the tests run with is the one the build installed.
  const std::string devPublic = Trimmed(ReadAll(std::string(QV_DEV_KEY_DIR) + "/hotfix_dev.pub"));
  ASSERT_EQ(devPublic.size(), 64u);
  // Nothing in this test sets the value, so it comes from the installed settings and must match
  // the key file in the build's folder.
  EXPECT_EQ(Settings::Get("hotfix_public_key"), devPublic);
  // Uses the existing pair; MakeKeys would make a new one, which the installed settings would not
  // match.
  KeyPair dev{std::string(QV_DEV_KEY_DIR) + "/hotfix_dev.key", devPublic};
  PythonZip(dir, dir.file("pkg"), {{"a.txt", "a"}}, false);
  Sign(dev, dir.file("pkg"));
  auto r = LoadSigned(dir.file("pkg"), Settings::Get("hotfix_public_key"));
  EXPECT_NE(r->assetBundle(), nullptr) << r->error();
}

}  // namespace
