#!/usr/bin/python3
"""Stand-ins for the update page's web server and the feedback mail's SMTP server, both on
127.0.0.1 only, for the Windows and end-to-end tests.

HTTP (answers HTTP/1.0 and closes each connection):
  PUT /page/<token>       stores the body as the page <token>
  GET /page/<token>       serves it (404 when none) and records the request head
  GET /probe              "ok", for the connectivity test
  GET /requests/<token>   every recorded head of /page/<token>, each ending with an empty line
  GET /silent             reads the request and never answers (holds the connection for
                          ten minutes or until the client goes)
  GET /trickle            answers 200 at once, then sends the body one byte a second
                          (a version block, then dots) for ten minutes
SMTP (aiosmtpd, login required), three servers sharing the mail boxes:
  SMTP                    no TLS offered
  SMTP_TLS                offers STARTTLS with a self-signed certificate for the name
                          "localhost" (not for 127.0.0.1), made at start into the folder
                          of --ports-file
  SMTP_TLS_REFUSED        offers STARTTLS and answers 454 to it
  The login is the account from the command line, or that account + "+" + any text (so a
  test can tell its own logins apart), with the password from the command line. Login
  before TLS is allowed: a client that sends its password in the clear is seen doing it.
  GET /mail/<recipient>   the last message for it: a few "name: value" lines (count,
                          mail-from, rcpt, helo, auth, charset, body-hex), an empty line,
                          then the message as received.
  GET /smtp-cert          that certificate (PEM), for a test that trusts it
  GET /auth/<login>       every login attempt with that name, one line each:
                          "<server> <mechanism> tls=yes|no password=right|wrong"

The chosen ports are written to --ports-file as "NAME=<port>" lines once all servers listen.
"""
import argparse
import email
import http.server
import os
import select
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

lock = threading.Lock()
pages = {}     # token -> bytes
heads = {}     # token -> [bytes]
mailbox = {}   # recipient -> [dict]
logins = {}    # login -> [str]
smtp_cert = b""

HOLD_SECONDS = 600
TRICKLE_BODY = b"@1.8#http://dl.example/@@"


class Web(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def reply(self, code, body=b"", ctype="text/plain; charset=utf-8"):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def part(self, prefix):
        return urllib.parse.unquote(self.path[len(prefix):]) if self.path.startswith(prefix) else None

    def head_bytes(self):
        lines = [self.raw_requestline.rstrip(b"\r\n")]
        lines += [f"{k}: {v}".encode("latin-1") for k, v in self.headers.items()]
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        return b"\r\n".join(lines) + b"\r\n\r\n" + body

    def do_PUT(self):
        token = self.part("/page/")
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length)
        if token is None:
            return self.reply(404)
        with lock:
            pages[token] = body
            heads.setdefault(token, [])
        self.reply(204)

    def hold(self, trickle=None):
        """Keeps the connection until HOLD_SECONDS pass or the client goes; with trickle,
        sends one more byte of it (then dots) each second."""
        sock = self.connection
        end = time.monotonic() + HOLD_SECONDS
        sent = 0
        next_byte = time.monotonic()
        while time.monotonic() < end:
            wait = max(0.0, next_byte - time.monotonic()) if trickle is not None else 1.0
            readable, _, _ = select.select([sock], [], [], wait)
            try:
                if readable and not sock.recv(4096):
                    return
                if trickle is not None and time.monotonic() >= next_byte:
                    sock.sendall(trickle[sent:sent + 1] if sent < len(trickle) else b".")
                    sent += 1
                    next_byte += 1.0
            except OSError:
                return

    def do_GET(self):
        if self.path == "/probe":
            return self.reply(200, b"ok")
        if self.path == "/silent":
            self.close_connection = True
            return self.hold()
        if self.path == "/trickle":
            self.close_connection = True
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n")
            self.wfile.flush()
            return self.hold(TRICKLE_BODY)
        if self.path == "/smtp-cert":
            return self.reply(200, smtp_cert, "application/x-pem-file")
        login = self.part("/auth/")
        if login is not None:
            with lock:
                got = list(logins.get(login, []))
            if not got:
                return self.reply(404)
            return self.reply(200, ("\r\n".join(got) + "\r\n").encode("utf-8"))
        token = self.part("/page/")
        if token is not None:
            head = self.head_bytes()
            with lock:
                heads.setdefault(token, []).append(head)
                page = pages.get(token)
            if page is None:
                return self.reply(404)
            return self.reply(200, page, "text/html; charset=utf-8")
        token = self.part("/requests/")
        if token is not None:
            with lock:
                body = b"".join(heads.get(token, []))
            return self.reply(200, body, "application/octet-stream")
        rcpt = self.part("/mail/")
        if rcpt is not None:
            with lock:
                got = list(mailbox.get(rcpt.lower(), []))
            if not got:
                return self.reply(404)
            last = got[-1]
            msg = email.message_from_bytes(last["content"])
            payload = msg.get_payload(decode=True) or b""
            info = [
                f"count: {len(got)}",
                f"mail-from: {last['mail_from']}",
                f"rcpt: {' '.join(last['rcpt'])}",
                f"helo: {last['helo']}",
                f"auth: {last['auth']}",
                f"charset: {msg.get_content_charset()}",
                f"body-hex: {payload.hex()}",
            ]
            body = ("\r\n".join(info) + "\r\n\r\n").encode("latin-1") + last["content"]
            return self.reply(200, body, "application/octet-stream")
        self.reply(404)


class Mailbox:
    async def handle_DATA(self, server, session, envelope):
        entry = {
            "mail_from": envelope.mail_from,
            "rcpt": list(envelope.rcpt_tos),
            "helo": session.host_name,
            "auth": getattr(session, "lk_auth", ""),
            "content": envelope.original_content,
        }
        with lock:
            for r in envelope.rcpt_tos:
                mailbox.setdefault(r.lower(), []).append(entry)
        return "250 OK"


class RefusingTls(SMTP):
    """Offers STARTTLS (it has a TLS context) but will not start it."""
    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


class RefusingTlsController(Controller):
    def factory(self):
        return RefusingTls(self.handler, **self.SMTP_kwargs)


def authenticator(name, account, password):
    def check(server, session, envelope, mechanism, auth_data):
        login = password_given = b""
        if isinstance(auth_data, LoginPassword):
            login, password_given = auth_data.login, auth_data.password
        login = login.decode("utf-8", "replace")
        ok = ((login == account or login.startswith(account + "+"))
              and password_given == password.encode())
        note = (f"{name} {mechanism} tls={'yes' if session.ssl is not None else 'no'} "
                f"password={'right' if password_given == password.encode() else 'wrong'}")
        with lock:
            logins.setdefault(login, []).append(note)
        if ok:
            session.lk_auth = f"{mechanism} {login}"
        # handled=False: the server itself answers 535 on a refusal.
        return AuthResult(success=ok, handled=False)
    return check


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def self_signed(folder):
    """A certificate for localhost that no store trusts, and its key, made for this run."""
    cert, key = os.path.join(folder, "smtp-cert.pem"), os.path.join(folder, "smtp-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                    "-keyout", key, "-out", cert], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    global smtp_cert
    with open(cert, "rb") as f:
        smtp_cert = f.read()
    return ctx


def main():
    # Login without TLS is what these tests want; the server need not warn about it.
    warnings.simplefilter("ignore")
    ap = argparse.ArgumentParser()
    ap.add_argument("--ports-file", required=True)
    ap.add_argument("--account", required=True)
    ap.add_argument("--password", required=True)
    args = ap.parse_args()

    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Web)
    threading.Thread(target=web.serve_forever, daemon=True).start()
    tls = self_signed(os.path.dirname(os.path.abspath(args.ports_file)))
    servers = {}
    for name, kind, context in (("SMTP", Controller, None), ("SMTP_TLS", Controller, tls),
                                ("SMTP_TLS_REFUSED", RefusingTlsController, tls)):
        servers[name] = kind(Mailbox(), hostname="127.0.0.1", port=free_port(),
                             authenticator=authenticator(name, args.account, args.password),
                             auth_required=True, auth_require_tls=False, tls_context=context)
        servers[name].start()
    tmp = args.ports_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(f"HTTP={web.server_address[1]}\n")
        for name, server in servers.items():
            f.write(f"{name}={server.port}\n")
    os.replace(tmp, args.ports_file)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        for server in servers.values():
            server.stop()
        web.shutdown()


if __name__ == "__main__":
    sys.exit(main())
