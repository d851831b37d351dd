#include "foundation/md5_utils.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <nettle/md5.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>

namespace {
std::string HexUpper(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0x0F];
  }
  return out;
}
}  // namespace

std::string Md5Utils::GetMD5(const std::string& text) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  return HexUpper(digest, sizeof digest);
}

std::vector<Md5Utils::NetworkInterfaceInfo> Md5Utils::SystemInterfaces() {
  std::vector<NetworkInterfaceInfo> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  std::map<std::string, size_t> index;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    auto [it, fresh] = index.emplace(a->ifa_name, out.size());
    if (fresh) out.push_back({a->ifa_name, {}});
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
    auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    std::vector<unsigned char> mac(ll->sll_addr, ll->sll_addr + std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr));
    // Loopback and other all-zero addresses are no hardware address.
    if ((a->ifa_flags & IFF_LOOPBACK) || std::all_of(mac.begin(), mac.end(), [](unsigned char b) { return b == 0; }))
      mac.clear();
    out[it->second].mac = std::move(mac);
  }
  freeifaddrs(list);
  return out;
}

std::string Md5Utils::GetMacAddress() {
  for (const auto& nic : ListInterfaces()) {
    std::string text = HexUpper(nic.mac.data(), nic.mac.size());
    if (nic.description == "en0" || !text.empty()) return text;
  }
  return {};
}
