#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into fuzz/corpus/<target>/.

Small, valid examples of every input kind, so that fuzzing starts from the
structures the readers accept: configuration texts, ZIP archives (stored,
deflated, commented, folders, repeated names, no central directory), TGA
files of the three decodable kinds, PNG files of several colour types and
depths, and whole skins in the section format of fuzz_skin.cpp.

Run from anywhere: python3 fuzz/make_corpus.py
"""
import os
import struct
import zipfile
import io
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- images ---------------------------------------------------------------

def tga(width, height, bits, pixel=lambda x, y: (x * 40 % 256, y * 60 % 256, 128, 200)):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, bits, 0)
    out = bytearray(header)
    for y in range(height - 1, -1, -1):
        for x in range(width):
            b, g, r, a = pixel(x, y)
            out += bytes([b, g, r] + ([a] if bits == 32 else []))
    return bytes(out)


def tga_mapped(width, height):
    header = struct.pack("<BBBHHBHHHHBB", 0, 1, 1, 0, 256, 24, 0, 0, width, height, 8, 0)
    palette = bytes(v for i in range(256) for v in (i, 255 - i, i // 2))
    indices = bytes((x * 7 + y * 13) % 256 for y in range(height) for x in range(width))
    return header + palette + indices


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, used = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        used += depth
        if used == 8:
            out.append(acc)
            acc, used = 0, 0
    if used:
        out.append(acc << (8 - used))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, colour, depth, sample, palette=None, trns=None, interlaced=False):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = bytearray()
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            xs = list(range(x0, width, dx))
            if not xs:
                continue
            samples = [sample(x, y, c) for x in xs for c in range(channels)]
            raw += b"\x00" + pack_row(samples, depth)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr)
    if palette:
        out += png_chunk(b"PLTE", palette)
    if trns:
        out += png_chunk(b"tRNS", trns)
    out += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b"")
    return out


def sample8(x, y, c):
    return (x * 30 + y * 50 + c * 70) % 256


PALETTE = bytes(v for i in range(4) for v in (i * 60, 255 - i * 60, 100))

PNGS = {
    "rgb8.png": png(5, 4, 2, 8, sample8),
    "rgba8.png": png(4, 3, 6, 8, sample8),
    "grey8.png": png(4, 4, 0, 8, sample8),
    "greyalpha8.png": png(3, 3, 4, 8, sample8),
    "palette_trns.png": png(4, 4, 3, 2, lambda x, y, c: (x + y) % 4, PALETTE, b"\x00\x80"),
    "grey1.png": png(9, 3, 0, 1, lambda x, y, c: (x + y) % 2),
    "grey4_key.png": png(5, 2, 0, 4, lambda x, y, c: x, trns=b"\x00\x03"),
    "rgb16.png": png(3, 2, 2, 16, lambda x, y, c: x * 20000 + c * 300),
    "interlaced.png": png(9, 9, 2, 8, sample8, interlaced=True),
}

TGAS = {
    "rgb24.tga": tga(4, 3, 24),
    "rgba32.tga": tga(3, 2, 32),
    "mapped.tga": tga_mapped(4, 2),
}

# ---- configuration texts --------------------------------------------------

SKIN_CFG = b"""(skin bgcolor=0x202020 ttcolor0=0x0000FF ttcolor1=0xFFFFFF vupeakheight=2
  (gfx name=knob type=knob (img src=k0.tga) (img src=k1.png))
  (gfx name=fader type=slider (img src=s0.tga) (img src=s1.png))
  (gfx name=btn type=button (img src=k0.tga) (img src=k1.png))
  (gfx name=meter type=vumeter (img src=s0.tga) (img src=s0.tga))
  (gfx name=bar type=scrollbar (img src=k0.tga) (img src=k0.tga) (img src=k0.tga) (img src=k0.tga))
  (gfx name=edge type=leftborder (img src=s0.tga))
  (parts background=s0.tga width=8 (part height=4 hide=1 gfx=btn x=1 y=1) (part height=6))
  (object type=track width=8 background=s0.tga
    (control name=name x1=0 y1=1 x2=8 y2=3 rgb=0xFF00 font="Tahoma" size=9)
    (control name=tlevel gfx=fader x=0 y=2)
    (control name=tmode gfx=btn x=1 y=5 value=1)
    (control name=vu gfx=meter x=2 y=3))
  (object type=globaltrack width=8 (control name=gpan gfx=knob x=0 y=0))
  (object type=mastertrack width=8 (control name=mlevel gfx=fader x=0 y=0)))
"""

CONFIGS = {
    "skin.cfg": SKIN_CFG,
    "settings.mix": b'(mixer version=1\r\n (track index=0 name="Kick drum" level=0x80 pan=64 midibind=(cc=7)))',
    "quotes.cfg": b'(n v="" w="a (b) c" =5 b=(c) k = 1 k=2)',
    "nested.cfg": b"(a (b (c (d (e x=1) y=2) z=3)))",
}

# ---- settings files -------------------------------------------------------
# fuzz_settings_import reads three bytes first: the target (0 the whole
# console, 1-64 a track, 65-68 a group), the tracks in use (2 + b % 63) and
# the binding room.

TRACK_NAMES = ["level", "aux1", "aux2", "aux3", "aux4", "auxmode", "pan", "eqlo", "eqmid", "eqmidfreq",
               "eqhi", "tmode", "rec", "output", "gain", "dist"]
GROUP_NAMES = TRACK_NAMES[:11] + ["mix", "gmode"]


def mix_lines(names, extras, midi):
    out = "".join('(parameter name="%s" value="%d")\n' % (n, 3 * i + 1) for i, n in enumerate(names))
    out += "".join('(parameter name="%s" value="%d")\n' % kv for kv in extras)
    out += "(clearmidi)\n" + "".join('(midibind name="%s" cc="%d")\n' % kv for kv in midi)
    return out


TRACK_EXTRAS = [("hifreq", 5500), ("midwidth", 40), ("lofreq", 142), ("offset", -20), ("asymmetry", 3000),
                ("delaylen", 12)]
GROUP_EXTRAS = TRACK_EXTRAS[:3]


def multi_mix(tracks, numtracks):
    head = "(setup type=multi%s\n" % ("" if numtracks is None else " numtracks=%d" % numtracks)
    body = "".join('(track type="track"\n' + mix_lines(TRACK_NAMES, TRACK_EXTRAS, [("level", 7), ("mute", 20)])
                   + ")\n" for _ in range(tracks))
    body += "".join('(track type="global"\n' + mix_lines(GROUP_NAMES, GROUP_EXTRAS, [("mute", 64)]) + ")\n"
                    for _ in range(4))
    body += '(track type="master"\n(parameter name="level" value="10000")\n(clearmidi)\n' \
            '(midibind name="level" cc="1")\n)\n)\n'
    return (head + body).encode()


SETTINGS = {
    "multi_2": bytes([0, 0, 63]) + multi_mix(2, 2),
    "multi_no_count": bytes([0, 4, 10]) + multi_mix(3, None),
    "single_track": bytes([3, 6, 20]) + ("(setup type=single\n" + mix_lines(
        TRACK_NAMES, TRACK_EXTRAS, [("level", 7), ("gain", 0), ("dist", 127)]) + ")\n").encode(),
    "single_group": bytes([66, 6, 5]) + ("(setup type=single\n" + mix_lines(
        GROUP_NAMES, GROUP_EXTRAS, [("pan", 10), ("mute", 64)]) + ")\n").encode(),
    "hostile": bytes([1, 2, 1]) + b'(setup type=single (parameter name=output value=7) (parameter name=hifreq '
                                  b'value=0) (parameter name=delaylen value=99999) (midibind name=level cc=300))',
}

# ---- archives ---------------------------------------------------------------


def zip_bytes(members, comment=b"", folders=()):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for folder in folders:
            z.writestr(zipfile.ZipInfo(folder), b"")
        for name, data, deflate in members:
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED
            z.writestr(info, data)
        z.comment = comment
    return buffer.getvalue()


def local_only(data):
    """The archive without its central directory and end record."""
    end = data.rfind(b"PK\x05\x06")
    directory = struct.unpack("<I", data[end + 16:end + 20])[0]
    return data[:directory]


def main():
    for name, data in CONFIGS.items():
        write("fuzz_config", name, data)
    for name, data in TGAS.items():
        write("fuzz_tga", name, data)
    for name, data in PNGS.items():
        write("fuzz_png", name, data)

    for name, data in SETTINGS.items():
        write("fuzz_settings_import", name, data)

    members = [("gfxindex.cfg", SKIN_CFG, True), ("img/k0.tga", TGAS["rgb24.tga"], False),
               ("k1.png", PNGS["rgba8.png"], True)]
    plain = zip_bytes(members, folders=["img/"])
    write("fuzz_zip", "skin.zip", plain)
    write("fuzz_zip", "comment.zip", zip_bytes(members[:1], comment=b"c" * 300))
    write("fuzz_zip", "local_only.zip", local_only(plain))
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # zipfile warns about the repeated name
        write("fuzz_zip", "repeated.zip", zip_bytes([("a", b"one", False), ("b", b"bee", True),
                                                      ("a", b"two two two", True)]))

    sep = b"\n@@\n"
    images = [(b"k0.tga", TGAS["rgb24.tga"]), (b"~k1.png", PNGS["rgba8.png"]),
              (b"s0.tga", TGAS["mapped.tga"]), (b"~s1.png", PNGS["palette_trns.png"])]
    write("fuzz_skin", "full_skin", sep.join([SKIN_CFG] + [n + b"\n" + d for n, d in images]))
    write("fuzz_skin", "minimal_skin", b"(s (object type=track width=10))")
    write("fuzz_skin", "missing_files", b"(s (gfx name=g (img src=none.tga)) (object type=track width=1"
          b" (control name=tlevel gfx=nope x=0 y=0)))")
    # The window draws the same skins.
    for name in ("full_skin", "minimal_skin", "missing_files"):
        with open(os.path.join(HERE, "corpus", "fuzz_skin", name), "rb") as f:
            write("fuzz_window_render", name, f.read())


if __name__ == "__main__":
    main()
