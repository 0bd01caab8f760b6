#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_image_decode: tiny valid files of every format and
variant the decoders handle. Run from this folder; the output is committed."""
import os, shutil, struct, subprocess, zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(OUT, exist_ok=True)

def save(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)

# --- BMP -----------------------------------------------------------------------
def bmp(bits, w, h, rows, palette=(), compression=0, header=40, masks=(), raw=None):
    core = header == 12
    mask_bytes = b"".join(struct.pack("<I", m) for m in masks) if header == 40 else b""
    pal = b"".join(struct.pack("<BBB", c & 255, (c >> 8) & 255, c >> 16) + (b"" if core else b"\0") for c in palette)
    offset = 14 + header + len(mask_bytes) + len(pal)
    if raw is None:
        raw = b"".join(r + b"\0" * (-len(r) % 4) for r in rows)
    if core:
        info = struct.pack("<IHHHH", 12, w, h, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, w, h, 1, bits, compression, len(raw), 3780, 3780, 0, 0)
        extra = b"".join(struct.pack("<I", m) for m in masks) if header > 40 else b""
        info += (extra + b"\0" * header)[: header - 40]
    return b"BM" + struct.pack("<IHHI", offset + len(raw), 0, 0, offset) + info + mask_bytes + pal + raw

pal4 = [0x000000, 0xFF0000, 0x00FF00, 0x0000FF]
save("bmp_1bit.bmp", bmp(1, 5, 2, [b"\xa8", b"\x50"], [0, 0xFFFFFF]))
save("bmp_4bit.bmp", bmp(4, 3, 2, [b"\x12\x30", b"\x01\x20"], pal4))
save("bmp_8bit_topdown.bmp", bmp(8, 3, -2, [b"\x03\x02\x01", b"\x00\x01\x03"], pal4))
save("bmp_16bit_555.bmp", bmp(16, 2, 2, [b"\x00\x7c\xe0\x03", b"\x1f\x00\x10\x42"]))
save("bmp_16bit_565.bmp", bmp(16, 2, 1, [b"\x00\xf8\xe0\x07"], compression=3, masks=(0xF800, 0x07E0, 0x1F)))
save("bmp_24bit.bmp", bmp(24, 3, 2, [bytes(range(9)), bytes(range(9, 18))]))
save("bmp_32bit_v5_alpha.bmp", bmp(32, 2, 1, [b"\x01\x02\x03\x80\x04\x05\x06\xff"], compression=3, header=124,
                                   masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
save("bmp_rle8.bmp", bmp(8, 4, 3, None, pal4, 1, raw=bytes([2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 1, 3, 0, 1])))
save("bmp_rle4.bmp", bmp(4, 3, 2, None, pal4, 2, raw=bytes([3, 0x12, 0, 0, 0, 3, 0x30, 0x30, 0, 1])))
save("bmp_os2.bmp", bmp(8, 2, 1, [b"\x01\x00"], [0x102030, 0x405060], header=12))

# --- PNG -----------------------------------------------------------------------
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def png(w, h, depth, colour, rows, plte=None, trns=None, interlace=0, phys=True):
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))
    if phys:
        out += chunk(b"pHYs", struct.pack(">IIB", 11811, 11811, 1))
    if plte:
        out += chunk(b"PLTE", plte)
    if trns:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows)))
    return out + chunk(b"IEND", b"")

save("png_palette4_trns.png", png(2, 2, 4, 3, [b"\x01", b"\x23"], bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]), b"\xff\x00"))
save("png_grey1.png", png(3, 2, 1, 0, [b"\xa0", b"\x40"]))
save("png_grey8.png", png(2, 2, 8, 0, [b"\x00\x4d", b"\xc8\xff"]))
save("png_grey16_trns.png", png(2, 1, 16, 0, [b"\x00\x00\xff\xff"], trns=b"\xff\xff"))
save("png_grey_alpha.png", png(2, 1, 8, 4, [b"\x0a\xff\x14\x00"]))
save("png_rgb16.png", png(1, 2, 16, 2, [b"\xab\xcd\x00\x00\xff\xff", b"\x12\x12\x34\x34\x56\x56"]))
save("png_rgba8.png", png(2, 1, 8, 6, [b"\x01\x02\x03\x04\x05\x06\x07\x08"]))
# Adam7: with one scanline filter byte per pass row; a 1 x 1 image has only pass 1.
save("png_interlaced.png", png(1, 1, 8, 2, [b"\x10\x20\x30"], interlace=1))

# --- TIFF ----------------------------------------------------------------------
def tiff(w, h, bits, samples, photometric, data, compression=1, colormap=None, extra=None):
    tags = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 1, bits), (259, 3, 1, compression),
            (262, 3, 1, photometric), (273, 4, 1, 0), (277, 3, 1, samples), (278, 4, 1, h),
            (279, 4, 1, len(data)), (282, 5, 1, 0), (283, 5, 1, 0), (296, 3, 1, 2)]
    if colormap:
        tags.append((320, 3, len(colormap), 0))
    if extra is not None:
        tags.append((338, 3, 1, extra))
    tags.sort()
    ifd_size = 2 + 12 * len(tags) + 4
    blob_at = 8 + ifd_size
    blobs = b""
    entries = b""
    for tag, kind, count, value in tags:
        if tag == 273:
            value = None
        if tag in (282, 283):
            entries += struct.pack("<HHII", tag, kind, count, blob_at + len(blobs))
            blobs += struct.pack("<II", 300, 1)
            continue
        if tag == 320:
            entries += struct.pack("<HHII", tag, kind, count, blob_at + len(blobs))
            blobs += struct.pack("<%dH" % count, *colormap)
            continue
        if value is None:
            entries += struct.pack("<HHI", tag, kind, count) + b"STRP"
        elif kind == 3:
            entries += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            entries += struct.pack("<HHII", tag, kind, count, value)
    data_at = blob_at + len(blobs)
    entries = entries.replace(b"STRP", struct.pack("<I", data_at))
    return b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(tags)) + entries + b"\0\0\0\0" + blobs + data

save("tiff_rgb.tif", tiff(2, 2, 8, 3, 2, bytes(range(12))))
save("tiff_rgb_deflate.tif", tiff(2, 2, 8, 3, 2, zlib.compress(bytes(range(12))), compression=8))
save("tiff_grey_packbits.tif", tiff(4, 1, 8, 1, 1, bytes([3, 0, 77, 200, 255]), compression=32773))
save("tiff_miniswhite1.tif", tiff(3, 2, 1, 1, 0, b"\xa0\x40"))
save("tiff_palette4.tif", tiff(2, 2, 4, 1, 3, b"\x01\x23", colormap=[65535, 0, 0, 0] * 4 + [0] * 16 + [0, 0, 65535, 0] * 4))
save("tiff_rgba_unassociated.tif", tiff(2, 1, 8, 4, 2, bytes([200, 100, 50, 128, 1, 2, 3, 0]), extra=2))
save("tiff_grey16.tif", tiff(2, 1, 16, 1, 1, b"\x00\x00\xff\xff"))

# --- GIF -----------------------------------------------------------------------
def lzw(indices, min_size):
    """Codes without dictionary growth: a clear code before the table would need more bits."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    codes, since = [clear], 0
    for i in indices:
        if since == (1 << size) - (1 << min_size) - 3:
            codes.append(clear)
            since = 0
        codes.append(i)
        since += 1
    codes.append(end)
    bits = acc = 0
    out = bytearray()
    for c in codes:
        acc |= c << bits
        bits += size
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 255)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + out[i:i + 255] for i in range(0, len(out), 255))
    return bytes([min_size]) + blocks + b"\0"

def gif(sw, sh, frame, pixels, transparent=None, interlace=False, local=False):
    left, top, w, h = frame
    palette = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    out = b"GIF89a" + struct.pack("<HHBBB", sw, sh, 0xF1, 3, 0) + palette
    if transparent is not None:
        out += b"\x21\xf9\x04\x01\0\0" + bytes([transparent]) + b"\0"
    flags = (0x40 if interlace else 0) | (0x81 if local else 0)
    out += b"\x2c" + struct.pack("<HHHHB", left, top, w, h, flags) + (palette[::-1] if local else b"")
    return out + lzw(pixels, 2) + b"\x3b"

save("gif_frame_on_screen.gif", gif(4, 3, (1, 1, 2, 2), [1, 2, 2, 1]))
save("gif_transparent.gif", gif(3, 1, (0, 0, 3, 1), [1, 2, 3], transparent=2))
save("gif_interlaced.gif", gif(1, 10, (0, 0, 1, 10), [0, 0, 0, 1, 1, 2, 2, 3, 3, 1], interlace=True))
save("gif_local_map.gif", gif(2, 1, (0, 0, 2, 1), [1, 0], local=True))

# --- JPEG (made by ImageMagick when it is installed; the committed files stay otherwise)
convert = shutil.which("convert")
if convert:
    for name, args in [("jpeg_baseline.jpg", []), ("jpeg_progressive.jpg", ["-interlace", "JPEG"]),
                       ("jpeg_grey.jpg", ["-colorspace", "Gray"])]:
        subprocess.run([convert, "-size", "16x12", "gradient:red-blue", "-quality", "80", "-strip", *args,
                        os.path.join(OUT, name)], check=True)

# --- JPEG with an EXIF orientation (the decoders turn and mirror by it): a hand-made EXIF
# segment spliced after the SOI of the baseline file, IFD0 with Orientation and a pointer
# to an EXIF IFD with the pixel size, in both byte orders.
def exif_segment(orientation, big_endian, width, height):
    e = ">" if big_endian else "<"
    def entry(tag, kind, count, value):
        field = struct.pack(e + "H", value) + b"\0\0" if kind == 3 else struct.pack(e + "I", value)
        return struct.pack(e + "HHI", tag, kind, count) + field
    ifd0_at, exif_at = 8, 8 + 2 + 2 * 12 + 4
    ifd0 = struct.pack(e + "H", 2) + entry(0x0112, 3, 1, orientation) + entry(0x8769, 4, 1, exif_at) + b"\0" * 4
    exif = struct.pack(e + "H", 2) + entry(0xA002, 4, 1, width) + entry(0xA003, 3, 1, height) + b"\0" * 4
    tiff = (b"MM\0*" if big_endian else b"II*\0") + struct.pack(e + "I", ifd0_at) + ifd0 + exif
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload

baseline = os.path.join(OUT, "jpeg_baseline.jpg")
if os.path.exists(baseline):
    with open(baseline, "rb") as f:
        jpeg = f.read()
    save("jpeg_exif_orientation6.jpg", jpeg[:2] + exif_segment(6, False, 16, 12) + jpeg[2:])
    save("jpeg_exif_orientation5_mm.jpg", jpeg[:2] + exif_segment(5, True, 16, 12) + jpeg[2:])

# --- JPEG with an EXIF thumbnail (the thumbnail decode takes it when it covers the box):
# IFD0 with Orientation linking to IFD1, whose JPEGInterchangeFormat and -Length point at
# a JPEG stream stored after it - here the baseline file itself, the photo's own shape.
def exif_thumbnail_segment(orientation, big_endian, thumbnail):
    e = ">" if big_endian else "<"
    def entry(tag, kind, value):
        field = struct.pack(e + "H", value) + b"\0\0" if kind == 3 else struct.pack(e + "I", value)
        return struct.pack(e + "HHI", tag, kind, 1) + field
    ifd1_at = 8 + 2 + 12 + 4
    thumb_at = ifd1_at + 2 + 3 * 12 + 4
    ifd0 = struct.pack(e + "H", 1) + entry(0x0112, 3, orientation) + struct.pack(e + "I", ifd1_at)
    ifd1 = (struct.pack(e + "H", 3) + entry(0x0103, 3, 6) + entry(0x0201, 4, thumb_at) +
            entry(0x0202, 4, len(thumbnail)) + b"\0" * 4)
    tiff = (b"MM\0*" if big_endian else b"II*\0") + struct.pack(e + "I", 8) + ifd0 + ifd1 + thumbnail
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload

if os.path.exists(baseline):
    save("jpeg_exif_thumbnail.jpg", jpeg[:2] + exif_thumbnail_segment(1, False, jpeg) + jpeg[2:])
    save("jpeg_exif_thumbnail6_mm.jpg", jpeg[:2] + exif_thumbnail_segment(6, True, jpeg) + jpeg[2:])
