"""What the backend serves, built from the ports it bound, the package it found and the current
behaviour: the platform-information reply, the 16-line version text file and the CDN version file.

The asset server's tree starts at ASSET_HEAD; the package lies under its "Android" folder, as the
shell's asset URL (the head joined with the platform folder) reaches it.
"""
import os
import re

ASSET_HEAD = "/tevrak/local/PoolABAssets"
PLATFORM_FOLDER = "Android"
WS_PATH = "/ai_server_test/ws/connect"
CHANNEL_NAME = "quorvella-dev"
ASSETS_VERSION = "1"
LATEST_VERSION_CODE = 140
MIN_VERSION_CODE = 100
REGISTRATION_CODE = "GD-DEV-0001"


def find_package_version(package_folder):
    """The version of the one package "hotfix/hotfix_<version>.zip" in the folder; None without one."""
    folder = os.path.join(package_folder, "hotfix")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    versions = [m.group(1) for m in (re.fullmatch(r"hotfix_(.+)\.zip", n) for n in names) if m]
    return versions[0] if versions else None


class SiteContent:
    def __init__(self, ports, package_version, behaviour):
        self.ports = ports
        self.package_version = package_version or ""
        self.behaviour = behaviour

    def https_root(self):
        return "https://127.0.0.1:%d" % self.ports["https"]

    def asset_head(self):
        return "http://127.0.0.1:%d%s" % (self.ports["assets"], ASSET_HEAD)

    def ws_url(self):
        return "ws://127.0.0.1:%d%s" % (self.ports["ws"], WS_PATH)

    def platform_info(self):
        reply = {
            "code": 0,
            "msg": "ok",
            "channelName": CHANNEL_NAME,
            "apkMinVersionCode": MIN_VERSION_CODE,
            "apkLatestVersionCode": LATEST_VERSION_CODE,
            "verAssets": ASSETS_VERSION,
            "verCode": self.package_version,
            "upgrade": self.asset_head(),
            "urlServer": self.ws_url(),
            "urlLog": self.https_root(),
            "urlService": self.https_root(),
            "platformSign": 1,
            "gdTvNum": REGISTRATION_CODE,
            "cdn": 0,
            "abPlatform": PLATFORM_FOLDER,
            "algorithmUrl": "",
        }
        for key, value in self.behaviour.get("platform").items():
            if value is None:
                reply.pop(key, None)
            else:
                reply[key] = value
        return reply

    def version_text(self, version_code):
        """The 16 lines; line 3 (the newest app version code) is the asking app's own by default."""
        lines = [CHANNEL_NAME, "", str(version_code), str(MIN_VERSION_CODE), ASSETS_VERSION,
                 self.package_version, self.asset_head(), self.ws_url(), self.https_root(),
                 self.https_root(), "", "", "", "1", "", REGISTRATION_CODE]
        for number, text in self.behaviour.get("version_text").items():
            lines[int(number) - 1] = text
        return "\n".join(lines) + "\n"

    def cdn_text(self):
        text = self.behaviour.get("cdn_text")
        return text if text is not None else "hotfix_%s\nassets-%s\n" % (self.package_version, ASSETS_VERSION)
