#!/usr/bin/env python3
"""Writes the small HEIC, AVIF, WebP and DNG fixtures of the tests from one sample photo.

Run by hand (the output is committed): python3 make_fixtures.py [PHOTOS_DIR]
Needs cwebp, dwebp, webpmux (package webp), heif-enc and heif-convert (libheif-examples).
Every file carries the same made-up camera record, so the tests know what File Properties
must show. Orientation variants: HEIF through its irot / imir boxes, WebP and DNG through
the EXIF / TIFF Orientation tag.
"""
import os, struct, subprocess, sys, tempfile, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PHOTOS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "..", "..", "shared", "photos")
SOURCE = os.path.join(PHOTOS, "plasma_Kite.jpg")
WIDTH, HEIGHT = 160, 96

CAMERA = dict(make="Tandrel Test Camera", model="TC-1", date="2024:06:01 10:20:30",
              fnumber=(28, 10), exposure=(1, 125), iso=400, focal=(350, 10), flash=1)


# --- TIFF structures -------------------------------------------------------------
SHORT, LONG, RATIONAL, ASCII, BYTE, SRATIONAL, UNDEFINED = 3, 4, 5, 2, 1, 10, 7
SIZES = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, SRATIONAL: 8, UNDEFINED: 1}


def value_bytes(kind, values):
    if kind == ASCII:
        return values.encode() + b"\0"
    if kind in (BYTE, UNDEFINED):
        return bytes(values)
    if kind == SHORT:
        return b"".join(struct.pack("<H", v) for v in values)
    if kind == LONG:
        return b"".join(struct.pack("<I", v) for v in values)
    if kind == RATIONAL:
        return b"".join(struct.pack("<II", *v) for v in values)
    if kind == SRATIONAL:
        return b"".join(struct.pack("<ii", *v) for v in values)
    raise ValueError(kind)


class Tiff:
    """A little-endian TIFF laid out in one pass: IFDs, then their out-of-line values and blobs."""

    def __init__(self):
        self.out = bytearray(b"II*\0" + struct.pack("<I", 8))

    def here(self):
        return len(self.out)

    def add_blob(self, data):
        if len(self.out) % 2:
            self.out += b"\0"
        at = len(self.out)
        self.out += data
        return at

    def add_ifd(self, entries, next_ifd=0):
        """entries: (tag, kind, values); returns where the IFD starts. Values that do not
        fit in four bytes go right after it."""
        if len(self.out) % 2:
            self.out += b"\0"
        start = len(self.out)
        entries = sorted(entries)
        extra_at = start + 2 + 12 * len(entries) + 4
        table, extra = bytearray(), bytearray()
        for tag, kind, values in entries:
            data = value_bytes(kind, values)
            count = len(data) // SIZES[kind]
            if len(data) <= 4:
                field = data + b"\0" * (4 - len(data))
            else:
                field = struct.pack("<I", extra_at + len(extra))
                extra += data + (b"\0" if len(data) % 2 else b"")
            table += struct.pack("<HHI", tag, kind, count) + field
        self.out += struct.pack("<H", len(entries)) + table + struct.pack("<I", next_ifd) + extra
        return start

    def patch_long(self, at, value):
        self.out[at:at + 4] = struct.pack("<I", value)


def camera_exif_entries(width, height):
    c = CAMERA
    return [(0x829A, RATIONAL, [c["exposure"]]), (0x829D, RATIONAL, [c["fnumber"]]),
            (0x8827, SHORT, [c["iso"]]), (0x9003, ASCII, c["date"]), (0x9209, SHORT, [c["flash"]]),
            (0x920A, RATIONAL, [c["focal"]]), (0xA002, LONG, [width]), (0xA003, LONG, [height])]


def exif_blob(orientation, width=WIDTH, height=HEIGHT):
    """A TIFF-structured EXIF block (no "Exif\\0\\0" prefix): IFD0 with the camera and the
    orientation, and the EXIF IFD with the exposure values."""
    t = Tiff()
    # IFD0 goes first with a placeholder for the EXIF IFD's offset.
    ifd0 = [(0x010F, ASCII, CAMERA["make"]), (0x0110, ASCII, CAMERA["model"]),
            (0x0112, SHORT, [orientation]), (0x8769, LONG, [0])]
    start = t.add_ifd(ifd0)
    exif_at = t.add_ifd(camera_exif_entries(width, height))
    # The EXIF pointer is the last of the four sorted entries.
    t.patch_long(start + 2 + 12 * 3 + 8, exif_at)
    return bytes(t.out)


# --- tools -----------------------------------------------------------------------
def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def add_png_exif(png, blob):
    """Inserts an eXIf chunk after IHDR (heif-enc carries it into the HEIF file)."""
    ihdr_end = 8 + 8 + 13 + 4
    return png[:ihdr_end] + png_chunk(b"eXIf", blob) + png[ihdr_end:]


def read_ppm(path):
    data = open(path, "rb").read()
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace() or data[pos:pos + 1] == b"#":
            if data[pos:pos + 1] == b"#":  # a comment runs to the end of its line
                pos = data.index(b"\n", pos)
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[pos:end])
        pos = end
    pos += 1
    w, h = int(parts[1]), int(parts[2])
    return w, h, data[pos:pos + w * h * 3]


# --- HEIF boxes: adding irot / imir to every item ------------------------------------
def boxes(data, start, end):
    pos = start
    while pos + 8 <= end:
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield pos, size, kind
        pos += size


def add_transform(heif, prop):
    """Appends one transformative property box (irot or imir) to ipco and associates it,
    as essential, with every item; box sizes and iloc's absolute offsets follow."""
    data = bytearray(heif)
    meta = next(b for b in boxes(data, 0, len(data)) if b[2] == b"meta")
    meta_pos, meta_size = meta[0], meta[1]
    children = list(boxes(data, meta_pos + 12, meta_pos + meta_size))
    iprp = next(b for b in children if b[2] == b"iprp")
    iloc = next(b for b in children if b[2] == b"iloc")
    ipco, ipma = [b for b in boxes(data, iprp[0] + 8, iprp[0] + iprp[1]) if b[2] in (b"ipco", b"ipma")]
    index = len(list(boxes(data, ipco[0] + 8, ipco[0] + ipco[1]))) + 1
    # New ipma: every item gets the property (essential).
    version, flags = data[ipma[0] + 8], int.from_bytes(data[ipma[0] + 9:ipma[0] + 12], "big")
    pos = ipma[0] + 12
    count = struct.unpack(">I", data[pos:pos + 4])[0]
    pos += 4
    body = bytearray(struct.pack(">I", count))
    for _ in range(count):
        id_len = 2 if version < 1 else 4
        item = data[pos:pos + id_len]
        pos += id_len
        n = data[pos]
        pos += 1
        wide = flags & 1
        assoc = data[pos:pos + n * (2 if wide else 1)]
        pos += len(assoc)
        added = struct.pack(">H", 0x8000 | index) if wide else bytes([0x80 | index])
        body += item + bytes([n + 1]) + assoc + added
    new_ipma = struct.pack(">I4s", 12 + len(body), b"ipma") + bytes([version]) + flags.to_bytes(3, "big") + body
    grow_ipma = len(new_ipma) - ipma[1]
    grow = len(prop) + grow_ipma
    # Offsets in iloc point past meta when mdat follows it.
    mdat_after = any(k == b"mdat" and p > meta_pos for p, _, k in boxes(data, 0, len(data)))
    if mdat_after:
        shift_iloc(data, iloc[0], grow)
    # Rebuild from the inside out (ipco ends before ipma begins).
    data[ipma[0]:ipma[0] + ipma[1]] = new_ipma
    data[ipco[0] + ipco[1]:ipco[0] + ipco[1]] = prop
    for pos, size in ((ipco[0], ipco[1] + len(prop)), (iprp[0], iprp[1] + grow), (meta_pos, meta_size + grow)):
        data[pos:pos + 4] = struct.pack(">I", size)
    return bytes(data)


def shift_iloc(data, pos, delta):
    version = data[pos + 8]
    p = pos + 12
    offset_size, length_size = data[p] >> 4, data[p] & 15
    base_size, index_size = data[p + 1] >> 4, (data[p + 1] & 15) if version in (1, 2) else 0
    p += 2
    if version < 2:
        count = struct.unpack(">H", data[p:p + 2])[0]
        p += 2
    else:
        count = struct.unpack(">I", data[p:p + 4])[0]
        p += 4

    def bump(at, size):
        if size == 0:
            return
        value = int.from_bytes(data[at:at + size], "big") + delta
        data[at:at + size] = value.to_bytes(size, "big")

    for _ in range(count):
        p += 2 if version < 2 else 4
        method = 0
        if version in (1, 2):
            method = struct.unpack(">H", data[p:p + 2])[0] & 15
            p += 2
        p += 2  # data_reference_index
        base_at = p
        p += base_size
        extents = struct.unpack(">H", data[p:p + 2])[0]
        p += 2
        if method == 0 and base_size:
            bump(base_at, base_size)
        for _ in range(extents):
            p += index_size
            if method == 0 and not base_size:
                bump(p, offset_size)
            p += offset_size + length_size


# --- DNG -------------------------------------------------------------------------
def make_dng(path, rgb, w, h, preview_jpeg, pw, ph, orientation, mosaic=None, thumbnail=None):
    """A DNG with an RGGB Bayer mosaic of the picture (16 bits, uncompressed) in a SubIFD
    and a baseline JPEG preview in IFD0, as cameras and converters write them. A given
    mosaic (2 * w * h bytes) is used as it is (the benchmarks' large files). With a
    thumbnail (rgb bytes, width, height), IFD0 holds it as 8-bit RGB and the preview moves
    to a second SubIFD, as DNG converters lay them out."""
    if mosaic is None:
        mosaic = bytearray()
        for y in range(h):
            for x in range(w):
                r, g, b = rgb[3 * (y * w + x):3 * (y * w + x) + 3]
                v = (r, g) if y % 2 == 0 else (g, b)
                mosaic += struct.pack("<H", v[x % 2] * 16)
    if thumbnail is not None:
        make_dng_with_thumbnail(path, w, h, preview_jpeg, pw, ph, orientation, bytes(mosaic), thumbnail)
        return
    t = Tiff()
    c = CAMERA
    ifd0 = [(254, LONG, [1]), (256, LONG, [pw]), (257, LONG, [ph]), (258, SHORT, [8, 8, 8]),
            (259, SHORT, [7]), (262, SHORT, [6]), (0x010F, ASCII, c["make"]), (0x0110, ASCII, c["model"]),
            (273, LONG, [0]), (274, SHORT, [orientation]), (277, SHORT, [3]), (278, LONG, [ph]),
            (279, LONG, [len(preview_jpeg)]), (284, SHORT, [1]), (330, LONG, [0]), (0x8769, LONG, [0]),
            (50706, BYTE, [1, 4, 0, 0]), (50707, BYTE, [1, 1, 0, 0]), (50708, ASCII, c["make"] + " " + c["model"]),
            (50721, SRATIONAL, [(10000, 10000), (0, 10000), (0, 10000), (0, 10000), (10000, 10000), (0, 10000),
                                (0, 10000), (0, 10000), (10000, 10000)]),
            (50728, RATIONAL, [(1, 1), (1, 1), (1, 1)]), (50778, SHORT, [21])]
    ifd0_at = t.add_ifd(ifd0)
    raw = [(254, LONG, [0]), (256, LONG, [w]), (257, LONG, [h]), (258, SHORT, [16]), (259, SHORT, [1]),
           (262, SHORT, [32803]), (273, LONG, [0]), (277, SHORT, [1]), (278, LONG, [h]),
           (279, LONG, [len(mosaic)]), (284, SHORT, [1]), (33421, SHORT, [2, 2]), (33422, BYTE, [0, 1, 1, 2]),
           (50714, LONG, [0]), (50717, LONG, [4095])]
    raw_at = t.add_ifd(raw)
    exif_at = t.add_ifd(camera_exif_entries(w, h))
    preview_at = t.add_blob(preview_jpeg)
    mosaic_at = t.add_blob(bytes(mosaic))

    def entry_value_at(ifd_at, tag):
        n = struct.unpack("<H", t.out[ifd_at:ifd_at + 2])[0]
        for i in range(n):
            at = ifd_at + 2 + 12 * i
            if struct.unpack("<H", t.out[at:at + 2])[0] == tag:
                return at + 8
        raise KeyError(tag)

    t.patch_long(entry_value_at(ifd0_at, 273), preview_at)
    t.patch_long(entry_value_at(ifd0_at, 330), raw_at)
    t.patch_long(entry_value_at(ifd0_at, 0x8769), exif_at)
    t.patch_long(entry_value_at(raw_at, 273), mosaic_at)
    with open(path, "wb") as f:
        f.write(t.out)


def make_dng_with_thumbnail(path, w, h, preview_jpeg, pw, ph, orientation, mosaic, thumbnail):
    trgb, tw, th = thumbnail
    t = Tiff()
    c = CAMERA
    thumb_at = t.add_blob(trgb)
    preview_at = t.add_blob(preview_jpeg)
    mosaic_at = t.add_blob(mosaic)
    raw_at = t.add_ifd([(254, LONG, [0]), (256, LONG, [w]), (257, LONG, [h]), (258, SHORT, [16]), (259, SHORT, [1]),
                        (262, SHORT, [32803]), (273, LONG, [mosaic_at]), (277, SHORT, [1]), (278, LONG, [h]),
                        (279, LONG, [len(mosaic)]), (284, SHORT, [1]), (33421, SHORT, [2, 2]),
                        (33422, BYTE, [0, 1, 1, 2]), (50714, LONG, [0]), (50717, LONG, [4095])])
    preview_ifd_at = t.add_ifd([(254, LONG, [1]), (256, LONG, [pw]), (257, LONG, [ph]), (258, SHORT, [8, 8, 8]),
                                (259, SHORT, [7]), (262, SHORT, [6]), (273, LONG, [preview_at]), (277, SHORT, [3]),
                                (278, LONG, [ph]), (279, LONG, [len(preview_jpeg)]), (284, SHORT, [1])])
    exif_at = t.add_ifd(camera_exif_entries(w, h))
    ifd0_at = t.add_ifd([
        (254, LONG, [1]), (256, LONG, [tw]), (257, LONG, [th]), (258, SHORT, [8, 8, 8]), (259, SHORT, [1]),
        (262, SHORT, [2]), (0x010F, ASCII, c["make"]), (0x0110, ASCII, c["model"]), (273, LONG, [thumb_at]),
        (274, SHORT, [orientation]), (277, SHORT, [3]), (278, LONG, [th]), (279, LONG, [len(trgb)]),
        (284, SHORT, [1]), (330, LONG, [raw_at, preview_ifd_at]), (0x8769, LONG, [exif_at]),
        (50706, BYTE, [1, 4, 0, 0]), (50707, BYTE, [1, 1, 0, 0]), (50708, ASCII, c["make"] + " " + c["model"]),
        (50721, SRATIONAL, [(10000, 10000), (0, 10000), (0, 10000), (0, 10000), (10000, 10000), (0, 10000),
                            (0, 10000), (0, 10000), (10000, 10000)]),
        (50728, RATIONAL, [(1, 1), (1, 1), (1, 1)]), (50778, SHORT, [21])])
    t.patch_long(4, ifd0_at)
    with open(path, "wb") as f:
        f.write(t.out)


def main():
    out = HERE
    with tempfile.TemporaryDirectory() as tmp:
        small = os.path.join(tmp, "small.webp")
        run("cwebp", "-quiet", "-lossless", "-resize", str(WIDTH), str(HEIGHT), SOURCE, "-o", small)
        png = os.path.join(tmp, "small.png")
        run("dwebp", "-quiet", small, "-o", png)
        ppm = os.path.join(tmp, "small.ppm")
        run("dwebp", "-quiet", small, "-ppm", "-o", ppm)
        w, h, rgb = read_ppm(ppm)

        # HEIC and AVIF with the camera record and a thumbnail item; HEIC also turned (irot)
        # and mirrored (imir).
        png_exif = os.path.join(tmp, "exif.png")
        with open(png_exif, "wb") as f:
            f.write(add_png_exif(open(png, "rb").read(), exif_blob(1)))
        heic = os.path.join(out, "photo.heic")
        run("heif-enc", "-q", "60", "-t", "80", png_exif, "-o", heic)
        run("heif-enc", "-q", "60", "-A", png_exif, "-o", os.path.join(out, "photo.avif"))
        plain = open(heic, "rb").read()
        with open(os.path.join(out, "photo_irot90.heic"), "wb") as f:
            f.write(add_transform(plain, struct.pack(">I4sB", 9, b"irot", 1)))
        with open(os.path.join(out, "photo_imir.heic"), "wb") as f:
            f.write(add_transform(plain, struct.pack(">I4sB", 9, b"imir", 0)))

        # WebP: lossy with EXIF (orientation 1 and 6), lossless with alpha.
        lossy = os.path.join(tmp, "lossy.webp")
        run("cwebp", "-quiet", "-q", "70", png, "-o", lossy)
        for orientation in (1, 6):
            blob = os.path.join(tmp, "exif%d.bin" % orientation)
            with open(blob, "wb") as f:
                f.write(exif_blob(orientation))
            run("webpmux", "-set", "exif", blob, lossy, "-o", os.path.join(out, "photo_o%d.webp" % orientation))
        run("cwebp", "-quiet", "-lossless", "-alpha_cleanup", "-resize", "40", "25", SOURCE,
            "-o", os.path.join(out, "small_lossless.webp"))

        # DNG: the preview is the HEIC decoded to JPEG.
        preview = os.path.join(tmp, "preview.jpg")
        run("heif-convert", "-q", "80", heic, preview)
        preview_bytes = open(preview, "rb").read()
        for orientation in (1, 6):
            make_dng(os.path.join(out, "photo_o%d.dng" % orientation), rgb, w, h, preview_bytes, w, h, orientation)
        make_thumbnail_dngs(out, rgb, w, h, preview_bytes)


# The thumbnails' one colour (R, G, B): a thumbnail shown tells where it came from.
THUMBNAIL_COLOUR = (10, 200, 30)


def make_thumbnail_dngs(out, rgb, w, h, preview_bytes):
    """DNGs laid out as converters write them: a small 8-bit RGB thumbnail in IFD0 (one
    colour) and the JPEG preview in a SubIFD. thumb_o1/o6 have a half-size thumbnail of the
    photo's shape; boxed_o1 a 4:3 one (letter-boxed, not the photo's shape)."""
    for name, (tw, th), orientation in (("thumb_o1", (w // 2, h // 2), 1), ("thumb_o6", (w // 2, h // 2), 6),
                                        ("boxed_o1", (w // 2, w * 3 // 8), 1)):
        make_dng(os.path.join(out, "photo_%s.dng" % name), rgb, w, h, preview_bytes, w, h, orientation,
                 thumbnail=(bytes(THUMBNAIL_COLOUR) * (tw * th), tw, th))


if __name__ == "__main__":
    main()
