#!/usr/bin/python3
"""Real SMTP servers on 127.0.0.1 for the mail tests, and a DNS server that answers MX
questions for them.

  mail_servers.py FOLDER CERT KEY

Servers: "plain" (no TLS, no login), "tls" (STARTTLS offered, no login), "login" (STARTTLS
offered, login required after it: user "ola", password "hemmelig ø&1"). Every server refuses
recipients whose local part is "ukjent" with "550 5.1.1 Ukjent mottaker". DNS: MX of
"kunde.test" is "localhost" (10), then "reserve.kunde.test" (20, listed first);
"ingenmx.test" exists without MX; every other name does not exist.

Prints one JSON line with the ports, then serves until standard input closes. Each received
message is written to FOLDER as NNN.eml, with NNN.json: the envelope, whether TLS and a
login were used, and the message read by Python's MIME parser (decoded headers, body text,
every attachment's name, type and SHA-256)."""
import asyncio
import hashlib
import json
import logging
import os
import socket
import ssl
import struct
import sys
import threading
import warnings
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, cert, key = sys.argv[1:4]
# Refused handshakes and logins are what some tests expect: not worth a traceback.
logging.getLogger("mail.log").setLevel(logging.CRITICAL)
warnings.simplefilter("ignore")
counter = [0]
lock = threading.Lock()


def free_port(kind=socket.SOCK_STREAM):
    s = socket.socket(socket.AF_INET, kind)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def summary(data):
    msg = BytesParser(policy=policy.default).parsebytes(data)
    sender = msg["From"].addresses[0]
    body = msg.get_body(preferencelist=("plain",))
    attachments = []
    for part in msg.iter_attachments():
        payload = part.get_payload(decode=True)
        attachments.append({"filename": part.get_filename(), "content_type": part.get_content_type(),
                            "sha256": hashlib.sha256(payload).hexdigest(), "size": len(payload)})
    return {"subject": str(msg["Subject"]), "from_name": sender.display_name, "from_address": sender.addr_spec,
            "to": [a.addr_spec for a in msg["To"].addresses], "date": str(msg["Date"] or ""),
            "message_id": str(msg["Message-ID"] or ""), "mime_version": str(msg["MIME-Version"] or ""),
            "content_type": msg.get_content_type(),
            "body": body.get_content() if body is not None else None, "attachments": attachments,
            "defects": [type(d).__name__ for d in msg.defects]}


class Handler:
    def __init__(self, name):
        self.name = name

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@")[0] == "ukjent":
            return "550 5.1.1 Ukjent mottaker"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with lock:
            counter[0] += 1
            n = counter[0]
        base = os.path.join(folder, "%03d" % n)
        data = envelope.original_content
        with open(base + ".eml", "wb") as f:
            f.write(data)
        info = {"server": self.name, "mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                "tls": session.ssl is not None, "login": bool(session.authenticated)}
        try:
            info["message"] = summary(data)
        except Exception as e:  # a message the parser cannot read is the test's failure to see
            info["parse_error"] = repr(e)
        with open(base + ".json.part", "w", encoding="utf-8") as f:
            json.dump(info, f, ensure_ascii=False)
        os.rename(base + ".json.part", base + ".json")
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"ola" and \
        auth_data.password == "hemmelig ø&1".encode()
    return AuthResult(success=ok, handled=False)


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)

controllers = {}
for name, kwargs in {
    "plain": {},
    "tls": {"tls_context": context},
    "login": {"tls_context": context, "authenticator": authenticator, "auth_required": True,
              "auth_require_tls": True},
}.items():
    c = Controller(Handler(name), hostname="127.0.0.1", port=free_port(), server_hostname="localhost", **kwargs)
    c.start()
    controllers[name] = c


def name_of(packet, offset):
    labels = []
    while packet[offset]:
        n = packet[offset]
        labels.append(packet[offset + 1:offset + 1 + n].decode())
        offset += n + 1
    return ".".join(labels).lower(), offset + 1


def encode_name(name):
    out = b""
    for label in name.split("."):
        out += bytes([len(label)]) + label.encode()
    return out + b"\0"


def answer(query):
    qid, flags, qd = struct.unpack(">HHH", query[:6])
    name, end = name_of(query, 12)
    qtype = struct.unpack(">H", query[end:end + 2])[0]
    question = query[12:end + 4]
    records = []
    rcode = 0
    if name == "kunde.test":
        if qtype == 15:
            for pref, host in ((20, "reserve.kunde.test"), (10, "localhost")):
                rdata = struct.pack(">H", pref) + encode_name(host)
                records.append(b"\xc0\x0c" + struct.pack(">HHIH", 15, 1, 60, len(rdata)) + rdata)
    elif name != "ingenmx.test":
        rcode = 3
    header = struct.pack(">HHHHHH", qid, 0x8180 | rcode, 1, len(records), 0, 0)
    return header + question + b"".join(records)


dns = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
dns.bind(("127.0.0.1", 0))


def serve_dns():
    while True:
        try:
            query, peer = dns.recvfrom(512)
            dns.sendto(answer(query), peer)
        except OSError:
            return
        except Exception:
            continue


threading.Thread(target=serve_dns, daemon=True).start()

ports = {name: c.port for name, c in controllers.items()}
ports["dns"] = dns.getsockname()[1]
print(json.dumps(ports), flush=True)
sys.stdin.read()
for c in controllers.values():
    c.stop()
