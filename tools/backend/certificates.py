"""The backend's own certificate authority and its server certificate, made with the openssl CLI.

At first start the state folder gets ca/ca.pem (the authority the shell trusts through its
"extra_ca_file" setting), ca/ca.key, and a server certificate for 127.0.0.1 and localhost signed by
it; later starts reuse them. Two backends starting at once on one folder make them once (a lock).

    authority = CertificateAuthority(state_folder)
    authority.ensure()
    context = authority.server_context()
"""
import fcntl
import os
import ssl
import subprocess
import tempfile

_CURVE = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
_SERVER_EXTENSIONS = (
    "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
    "basicConstraints=critical,CA:FALSE\n"
    "keyUsage=critical,digitalSignature\n"
    "extendedKeyUsage=serverAuth\n"
)


def _openssl(*args):
    result = subprocess.run(["openssl", *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("openssl " + args[0] + " failed: " + result.stderr.strip())


class CertificateAuthority:
    def __init__(self, state_folder):
        self.folder = os.path.join(state_folder, "ca")
        self.ca_cert = os.path.join(self.folder, "ca.pem")
        self.ca_key = os.path.join(self.folder, "ca.key")
        self.server_cert = os.path.join(self.folder, "server.pem")
        self.server_key = os.path.join(self.folder, "server.key")

    def ensure(self):
        os.makedirs(self.folder, exist_ok=True)
        with open(os.path.join(self.folder, ".lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not (os.path.exists(self.ca_cert) and os.path.exists(self.ca_key)):
                self._make_authority()
            if not (os.path.exists(self.server_cert) and os.path.exists(self.server_key)):
                self._make_server_certificate()

    def server_context(self):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.server_cert, self.server_key)
        return context

    # Each file is written under a temporary name and renamed into place, so that a start that
    # failed half-way leaves nothing that looks complete.
    def _make_authority(self):
        with tempfile.TemporaryDirectory(dir=self.folder) as work:
            key, cert = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
            _openssl("req", "-x509", *_CURVE, "-days", "3650", "-subj", "/CN=Quorvella development CA",
                     "-addext", "basicConstraints=critical,CA:TRUE",
                     "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                     "-keyout", key, "-out", cert)
            os.chmod(key, 0o600)
            os.replace(key, self.ca_key)
            os.replace(cert, self.ca_cert)
        # A new authority makes every earlier server certificate useless.
        for stale in (self.server_cert, self.server_key):
            if os.path.exists(stale):
                os.remove(stale)

    def _make_server_certificate(self):
        with tempfile.TemporaryDirectory(dir=self.folder) as work:
            key, csr, cert = (os.path.join(work, n) for n in ("server.key", "server.csr", "server.pem"))
            extensions = os.path.join(work, "server.ext")
            with open(extensions, "w") as f:
                f.write(_SERVER_EXTENSIONS)
            _openssl("req", *_CURVE, "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", csr)
            _openssl("x509", "-req", "-in", csr, "-CA", self.ca_cert, "-CAkey", self.ca_key,
                     "-set_serial", str(int.from_bytes(os.urandom(8), "big")), "-days", "825",
                     "-extfile", extensions, "-out", cert)
            os.chmod(key, 0o600)
            os.replace(key, self.server_key)
            os.replace(cert, self.server_cert)
