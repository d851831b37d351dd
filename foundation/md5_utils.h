// MD5 texts and the MAC text behind the device id.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Md5Utils {
 public:
  // MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
  static std::string GetMD5(const std::string& text);
  // The MAC text of the first interface with a hardware address ("" when none).
  static std::string GetMacAddress();

  struct NetworkInterfaceInfo {
    std::string description;         // the interface's name on this system
    std::vector<unsigned char> mac;  // empty when the interface has no hardware address
  };
  // The device's interfaces in the order the system lists them; tests replace it.
  static std::vector<NetworkInterfaceInfo> SystemInterfaces();
  static inline std::function<std::vector<NetworkInterfaceInfo>()> ListInterfaces = &SystemInterfaces;
};
