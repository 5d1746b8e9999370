#!/usr/bin/env python3
"""Writes the binary seeds of the fuzz corpus (CAPI messages and frames, WAV and PCM files,
telbook.dat records) below corpus/. Run once after changing it; the files are checked in."""
import os
import struct
import sys

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

REQ, CONF, IND, RESP = 0x80, 0x81, 0x82, 0x83
CONNECT, CONNECT_ACTIVE, DISCONNECT, LISTEN, INFO = 0x02, 0x03, 0x04, 0x05, 0x08
FACILITY, CONNECT_B3, CONNECT_B3_ACTIVE, DISCONNECT_B3, DATA_B3 = 0x80, 0x82, 0x83, 0x84, 0x86
ALERT = 0x01


def struct_(content=b""):
    return bytes([len(content)]) + content


def message(command, subcommand, number, *parameters, data=b""):
    body = b"".join(parameters)
    length = 8 + len(body)
    return struct.pack("<HHBBH", length, 1, command, subcommand, number) + body + data


def d(value):
    return struct.pack("<I", value)


def w(value):
    return struct.pack("<H", value)


def frame(body):
    return struct.pack(">H", len(body) + 2) + body


PLCI, NCCI = 0x101, 0x10101
CALLED = struct_(b"\x80" + b"4711")
CALLING = struct_(b"\x01\x80" + b"0301234567")

server_messages = {
    "connect_ind": message(CONNECT, IND, 1, d(PLCI), w(1), CALLED, CALLING, *[struct_()] * 6),
    "connect_active_ind": message(CONNECT_ACTIVE, IND, 2, d(PLCI), *[struct_()] * 3),
    "connect_b3_ind": message(CONNECT_B3, IND, 3, d(NCCI), struct_()),
    "connect_b3_active_ind": message(CONNECT_B3_ACTIVE, IND, 4, d(NCCI), struct_()),
    "data_b3_ind": message(DATA_B3, IND, 5, d(NCCI), d(0), w(16), w(7), w(0),
                           data=bytes(range(0x50, 0x60))),
    "dtmf_ind": message(FACILITY, IND, 6, d(PLCI), w(1), struct_(b"12#")),
    "hold_ind": message(FACILITY, IND, 7, d(PLCI), w(3), struct_(b"\x02\x00\x02\x00\x00")),
    "date_ind": message(INFO, IND, 8, d(PLCI), w(0x29), struct_(b"\x1a\x01\x05\x0c\x1e")),
    "disconnect_b3_ind": message(DISCONNECT_B3, IND, 9, d(NCCI), w(0), struct_()),
    "disconnect_ind": message(DISCONNECT, IND, 10, d(PLCI), w(0x3490)),
    "connect_conf": message(CONNECT, CONF, 0, d(PLCI), w(0)),
    "connect_b3_conf": message(CONNECT_B3, CONF, 11, d(NCCI), w(0)),
    "data_b3_conf": message(DATA_B3, CONF, 12, d(NCCI), w(7), w(0)),
    "facility_conf": message(FACILITY, CONF, 13, d(1), w(0), w(3),
                             struct_(b"\x00\x00" + struct_(b"\x00\x00" + d(0x0F)))),
}

call_order = ["connect_ind", "connect_active_ind", "connect_b3_ind", "connect_b3_active_ind",
              "data_b3_ind", "dtmf_ind", "date_ind", "disconnect_b3_ind", "disconnect_ind"]

register = struct.pack("<HHBBH", 0, 0, 0xF2, 0xFF, 0) + d(0) + w(2048) + w(2) + w(7) + w(2048) + b"\x02"
manufacturer = struct.pack("<HHBBH", 0, 0, 0xFA, 0xFF, 0) + d(1)
profile = struct.pack("<HHBBH", 0, 0, 0xE0, 0xFF, 0) + d(0)
listen = message(LISTEN, REQ, 1, d(1), d(0x3FF), d(0x1FFF03FF), d(0), struct_(), struct_())
application_messages = {
    "listen_req": listen,
    "connect_req": message(CONNECT, REQ, 2, d(1), w(1), CALLED, CALLING,
                           *[struct_()] * 3, struct_(b"\x01\x00\x01\x00\x00\x00" + b"\x00" * 3),
                           *[struct_()] * 4),
    "alert_req": message(ALERT, REQ, 3, d(PLCI), struct_()),
    "connect_resp": message(CONNECT, RESP, 4, d(PLCI), w(0), *[struct_()] * 5),
    "connect_b3_resp": message(CONNECT_B3, RESP, 5, d(NCCI), w(0), struct_()),
    "data_b3_req": message(DATA_B3, REQ, 6, d(NCCI), d(0), w(8), w(1), w(0), data=b"\x55" * 8),
    "facility_req": message(FACILITY, REQ, 7, d(PLCI), w(1), struct_(b"\x01\x00\x28\x00\x28\x00")),
    "disconnect_req": message(DISCONNECT, REQ, 8, d(PLCI), struct_()),
}


def wav(tag, channels, rate, bits, samples, extra_chunk=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra_chunk
    body += b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def telbook(name, telephone, user, pin, notification, kind, off, shortcut, second):
    def field(text, size):
        return text.encode()[:size].ljust(size, b"\x00")
    return (field(name, 30) + field(telephone, 33) + field(user, 5) + field(pin, 8) +
            field(notification, 24) + bytes([kind, off]) + field(shortcut, 3) + field(second, 23))


def write(target, name, content):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(content)


def main():
    write("capi_dispatch_fuzz", "incoming_call",
          b"".join(frame(server_messages[name]) for name in call_order))
    write("capi_dispatch_fuzz", "confirmations",
          b"".join(frame(m) for k, m in server_messages.items() if k.endswith("_conf")))
    write("capi_dispatch_fuzz", "hold", frame(server_messages["connect_ind"]) +
          frame(server_messages["hold_ind"]))
    for name, body in list(server_messages.items()) + list(application_messages.items()):
        write("sim_capi_message_fuzz", name, body)
    write("sim_capi_message_fuzz", "register_req", register)
    write("sim_capi_message_fuzz", "get_manufacturer_req", manufacturer)
    write("sim_rcapi_stream_fuzz", "register_listen", frame(register) + frame(listen))
    write("sim_rcapi_stream_fuzz", "control", frame(manufacturer) + frame(profile))
    write("sim_rcapi_stream_fuzz", "outgoing_call",
          b"".join(frame(b) for b in [register, listen] + [application_messages[k] for k in (
              "connect_req", "alert_req", "connect_resp", "connect_b3_resp", "data_b3_req",
              "facility_req", "disconnect_req")]))

    tone = bytes((i * 37) & 0xFF for i in range(64))
    pcm16 = b"".join(struct.pack("<h", (i * 977) % 20000 - 10000) for i in range(64))
    write("wav_layout_fuzz", "mono8k.wav", wav(1, 1, 8000, 8, tone))
    write("wav_layout_fuzz", "list_chunk.wav",
          wav(1, 2, 44100, 16, pcm16, b"LIST" + struct.pack("<I", 5) + b"INFOx\x00"))
    for name, content in [("mono8k.wav", wav(1, 1, 8000, 8, tone)),
                          ("stereo44k16.wav", wav(1, 2, 44100, 16, pcm16)),
                          ("alaw22k.wav", wav(6, 1, 22050, 8, tone)),
                          ("mulaw11k.wav", wav(7, 2, 11025, 8, tone)),
                          ("float.wav", wav(3, 1, 8000, 32, pcm16))]:
        write("wav_import_fuzz", name, content)
    write("pcm_header_fuzz", "recording.pcm", b"PCMa00042" + tone)
    write("pcm_header_fuzz", "unknown.pcm", b"PCMa?????" + tone)
    write("pcm_header_fuzz", "imported.pcm", tone)
    write("telbook_fuzz", "telbook.dat",
          telbook("Anna Beispiel", "0301234567", "00042", "1234", "0171555", 2, 0, "875", "") +
          telbook("Bäckerei", "089555", "", "", "", 0, 0, "", "0891234") +
          telbook("Carl", "0221", "00007", "12345678", "carl", 3, 1, "622", "") + b"\x00" * 40)
    return 0


if __name__ == "__main__":
    sys.exit(main())
