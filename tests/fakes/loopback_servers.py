#!/usr/bin/python3
"""Stand-ins for the update page's web server and the feedback mail's SMTP server, both on
127.0.0.1 only, for the Windows and end-to-end tests.

HTTP (answers HTTP/1.0 and closes each connection):
  PUT /page/<token>       stores the body as the page <token>
  GET /page/<token>       serves it (404 when none) and records the request head
  GET /probe              "ok", for the connectivity test
  GET /requests/<token>   every recorded head of /page/<token>, each ending with an empty line
SMTP (aiosmtpd, login required, no TLS offered):
  account and password from the command line; each message is kept by recipient.
  GET /mail/<recipient>   the last message for it: a few "name: value" lines (count,
                          mail-from, rcpt, helo, auth, charset, body-hex), an empty line,
                          then the message as received.

The chosen ports are written to --ports-file as "HTTP=<port>" and "SMTP=<port>" lines once
both servers listen.
"""
import argparse
import email
import http.server
import os
import socket
import sys
import threading
import urllib.parse
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

lock = threading.Lock()
pages = {}     # token -> bytes
heads = {}     # token -> [bytes]
mailbox = {}   # recipient -> [dict]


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

    def do_GET(self):
        if self.path == "/probe":
            return self.reply(200, b"ok")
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


def authenticator(account, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == account.encode()
              and auth_data.password == password.encode())
        if ok:
            session.lk_auth = f"{mechanism} {account}"
        # handled=False: the server itself answers 535 on a refusal.
        return AuthResult(success=ok, handled=False)
    return check


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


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
    smtp = Controller(Mailbox(), hostname="127.0.0.1", port=free_port(),
                      authenticator=authenticator(args.account, args.password),
                      auth_required=True, auth_require_tls=False)
    smtp.start()
    tmp = args.ports_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(f"HTTP={web.server_address[1]}\nSMTP={smtp.port}\n")
    os.replace(tmp, args.ports_file)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        smtp.stop()
        web.shutdown()


if __name__ == "__main__":
    sys.exit(main())
