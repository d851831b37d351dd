// sign_package: makes Ed25519 key pairs and detached package signatures (Nettle, SHA-512).
//
//   sign_package keygen [--if-missing] <private-key-file> <public-key-file>
//   sign_package sign <private-key-file> <package> [<signature-file>]
//
// keygen writes a new pair: the private key file (64 hexadecimal digits, the 32-byte secret seed;
// readable by its owner only) and the public key file (64 hexadecimal digits). With --if-missing an
// existing pair is kept. sign writes the signature of the package's exact bytes as 128 hexadecimal
// digits and a line end, by default to "<package>.sig". Exit status 0 on success, 1 on failure
// (with one line on standard error), 2 on a bad command line.
#include <fcntl.h>
#include <nettle/eddsa.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot read " + path + ": " + std::strerror(errno));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes through a temporary file so that a reader never sees half a file.
void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw Failure("cannot write " + temp + ": " + std::strerror(errno));
  ::fchmod(fd, mode);
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw Failure("cannot write " + path + ": " + std::strerror(errno));
  }
}

std::vector<uint8_t> PrivateKey(const std::string& path) {
  std::string text = ReadFile(path);
  while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.pop_back();
  size_t first = text.find_first_not_of(" \t\r\n");
  text = first == std::string::npos ? "" : text.substr(first);
  if (text.size() != 2 * ED25519_KEY_SIZE) throw Failure(path + " is not a private key (64 hexadecimal digits)");
  std::vector<uint8_t> key(ED25519_KEY_SIZE);
  for (size_t i = 0; i < key.size(); ++i) {
    unsigned value = 0;
    const std::string pair = text.substr(2 * i, 2);
    if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
        std::sscanf(pair.c_str(), "%2x", &value) != 1) {
      throw Failure(path + " is not a private key (64 hexadecimal digits)");
    }
    key[i] = static_cast<uint8_t>(value);
  }
  return key;
}

void Keygen(const std::string& privatePath, const std::string& publicPath, bool ifMissing) {
  if (ifMissing && std::filesystem::exists(privatePath) && std::filesystem::exists(publicPath)) return;
  uint8_t seed[ED25519_KEY_SIZE];
  if (getrandom(seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
    throw Failure(std::string("no random bytes: ") + std::strerror(errno));
  }
  uint8_t pub[ED25519_KEY_SIZE];
  ed25519_sha512_public_key(pub, seed);
  WriteFile(privatePath, Hex(seed, sizeof seed) + "\n", 0600);
  WriteFile(publicPath, Hex(pub, sizeof pub) + "\n", 0644);
}

void Sign(const std::string& privatePath, const std::string& packagePath, const std::string& signaturePath) {
  std::vector<uint8_t> seed = PrivateKey(privatePath);
  std::string package = ReadFile(packagePath);
  uint8_t pub[ED25519_KEY_SIZE];
  ed25519_sha512_public_key(pub, seed.data());
  uint8_t signature[ED25519_SIGNATURE_SIZE];
  ed25519_sha512_sign(pub, seed.data(), package.size(), reinterpret_cast<const uint8_t*>(package.data()), signature);
  WriteFile(signaturePath, Hex(signature, sizeof signature) + "\n", 0644);
}

int Usage() {
  std::fputs(
      "usage: sign_package keygen [--if-missing] <private-key-file> <public-key-file>\n"
      "       sign_package sign <private-key-file> <package> [<signature-file>]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] == "keygen") {
      bool ifMissing = args.size() > 1 && args[1] == "--if-missing";
      if (args.size() != (ifMissing ? 4u : 3u)) return Usage();
      Keygen(args[args.size() - 2], args[args.size() - 1], ifMissing);
      return 0;
    }
    if (!args.empty() && args[0] == "sign") {
      if (args.size() != 3 && args.size() != 4) return Usage();
      Sign(args[1], args[2], args.size() == 4 ? args[3] : args[2] + ".sig");
      return 0;
    }
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sign_package: %s\n", e.what());
    return 1;
  }
}
