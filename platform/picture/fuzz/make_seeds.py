#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets in this folder: small pictures of every variant
each decoder reads, made with Pillow (python3-pil) and by hand for the metafiles. The HEIF seed
is made by libheif's encoder in the same way as the tests make theirs, and the files named
finding-* are inputs the fuzzers found (and that were fixed); both are kept as they are.
Run: /usr/bin/python3 make_seeds.py"""
import io
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def picture(mode, size=(12, 9)):
    im = Image.new("RGB", size)
    im.putdata([((x * 23) % 256, (y * 29) % 256, ((x + y) * 17) % 256)
                for y in range(size[1]) for x in range(size[0])])
    if mode == "RGBA":
        im = im.convert("RGBA")
        im.putalpha(Image.linear_gradient("L").resize(size))
    elif mode == "P":
        im = im.quantize(8)
    elif mode != "RGB":
        im = im.convert(mode)
    return im


def saved(im, fmt, **options):
    out = io.BytesIO()
    im.save(out, fmt, **options)
    return out.getvalue()


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def jpeg_seeds():
    exif = Image.Exif()
    exif[0x0112] = 6
    return {
        "baseline.jpg": saved(picture("RGB"), "JPEG", quality=80),
        "progressive.jpg": saved(picture("RGB"), "JPEG", progressive=True),
        "grey.jpg": saved(picture("L"), "JPEG"),
        "cmyk.jpg": saved(picture("CMYK"), "JPEG"),
        "exif6.jpg": saved(picture("RGB"), "JPEG", exif=exif.tobytes()),
    }


def png_seeds():
    palette = picture("P")
    palette.info["transparency"] = 2
    return {
        "palette-trns.png": saved(palette, "PNG", transparency=2),
        "rgba.png": saved(picture("RGBA"), "PNG"),
        "grey16.png": saved(picture("L").convert("I;16"), "PNG"),
        "mono.png": saved(picture("1"), "PNG"),
    }


def gif_seeds():
    frames = [picture("P"), picture("P").rotate(90)]
    return {
        "interlaced-transparent.gif": saved(picture("P"), "GIF", interlace=True, transparency=1),
        "animated.gif": saved(frames[0], "GIF", save_all=True, append_images=frames[1:]),
    }


def tiff_seeds():
    seeds = {}
    for compression in ("tiff_lzw", "packbits", "tiff_adobe_deflate", "jpeg", None):
        seeds[f"rgb-{compression}.tif"] = saved(picture("RGB"), "TIFF", compression=compression)
    seeds["g4.tif"] = saved(picture("1"), "TIFF", compression="group4")
    seeds["palette.tif"] = saved(picture("P"), "TIFF", compression="tiff_lzw")
    seeds["cmyk.tif"] = saved(picture("CMYK"), "TIFF")
    seeds["rgba.tif"] = saved(picture("RGBA"), "TIFF", compression="tiff_lzw")
    return seeds


def webp_seeds():
    return {
        "lossy.webp": saved(picture("RGB"), "WEBP", quality=60),
        "lossless-alpha.webp": saved(picture("RGBA"), "WEBP", lossless=True),
        "animated.webp": saved(picture("RGB"), "WEBP", save_all=True,
                               append_images=[picture("RGB").rotate(180)]),
    }


def wmf_record(function, *words):
    return struct.pack("<IH", len(words) + 3, function) + struct.pack(f"<{len(words)}h", *words)


def wmf(records, placeable=True):
    body = b"".join(records) + struct.pack("<IH", 3, 0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(body) // 2, 8, 64, 0)
    prefix = struct.pack("<IH4hHIH", 0x9AC6CDD7, 0, 0, 0, 1000, 800, 1440, 0, 0) if placeable else b""
    return prefix + header + body


def wmf_seeds():
    dib = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) + bytes(
        [255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0])
    stretch = struct.pack("<IH8h", 0x00CC0020, 0, 2, 2, 0, 0, 300, 300, 500, 500) + dib
    shapes = [
        wmf_record(0x020B, 0, 0), wmf_record(0x020C, 800, 1000),
        wmf_record(0x02FC, 0, 0x00FF, 0, 0), wmf_record(0x012D, 0),
        wmf_record(0x02FA, 0, 3, 0, 0x0000, 0), wmf_record(0x012D, 1),
        wmf_record(0x041B, 500, 500, 100, 100), wmf_record(0x0418, 700, 900, 300, 400),
        wmf_record(0x061C, 40, 40, 790, 990, 600, 10),
        wmf_record(0x0817, 10, 10, 500, 500, 700, 700, 100, 100),
        wmf_record(0x081A, 10, 900, 500, 500, 700, 900, 100, 600),
        wmf_record(0x0830, 10, 900, 500, 500, 700, 900, 100, 600),
        wmf_record(0x0106, 2),
        wmf_record(0x0538, 2, 4, 3, 10, 10, 200, 10, 200, 200, 10, 200, 50, 50, 150, 50, 100, 150),
        wmf_record(0x0324, 3, 600, 100, 900, 100, 750, 300),
        wmf_record(0x0325, 3, 0, 0, 500, 700, 1000, 0),
        wmf_record(0x0214, 20, 20), wmf_record(0x0213, 780, 980),
        wmf_record(0x001E), wmf_record(0x01F0, 0), wmf_record(0x0127, -1),
        wmf_record(0x041F, 0, 0, 400, 400),
        wmf_record(0x061D, 0x0021, 0x00F0, 100, 100, 600, 600),
        struct.pack("<IH", 3 + len(stretch) // 2, 0x0F43) + stretch,
    ]
    text = [
        wmf_record(0x012E, 24), wmf_record(0x0209, 0, 0), wmf_record(0x0102, 1),
        wmf_record(0x02FB, -120, 0, 450, 0, 700, 1, 0, 0, 0, 0x7241, 0x6169, 0x006C),
        wmf_record(0x012D, 0),
        wmf_record(0x0521, 3, 0x6241, 0x0063, 400, 100),
        wmf_record(0x0A32, 600, 100, 2, 2, 90, 590, 300, 700, 0x4B4F, 60, 60),
    ]
    return {
        "shapes.wmf": wmf(shapes),
        "text.wmf": wmf(text),
        "unplaced.wmf": wmf([wmf_record(0x020C, -400, 600)] + shapes[2:9], placeable=False),
    }


def gem_op(opcode, points=(), ints=(), sub=0):
    return struct.pack("<4H", opcode, len(points) // 2, len(ints), sub) + struct.pack(
        f"<{len(points)}h", *points) + struct.pack(f"<{len(ints)}h", *ints)


def gem(ops, window=(0, 0, 1000, 1000), page=254):
    llx, lly, urx, ury = window
    header = struct.pack("<4H4h2h4hH", 0xFFFF, 15, 0, 2, min(llx, urx), min(lly, ury),
                         max(llx, urx), max(lly, ury), page, page, llx, lly, urx, ury, 0)
    return header + b"".join(ops) + struct.pack("<H", 0xFFFF)


def gem_seeds():
    ops = [
        gem_op(14, ints=(2, 1000, 500, 0)), gem_op(15, ints=(2,)), gem_op(16, (3, 0)),
        gem_op(17, ints=(3,)), gem_op(6, (0, 0, 500, 900, 1000, 0)),
        gem_op(23, ints=(1,)), gem_op(25, ints=(2,)), gem_op(9, (100, 100, 400, 100, 250, 400)),
        gem_op(11, (500, 500, 700, 700), sub=1), gem_op(11, (500, 500, 0, 0, 0, 0, 200, 0), (0, 900), 2),
        gem_op(11, (500, 500, 0, 0, 0, 0, 200, 0), (900, 1800), 3),
        gem_op(11, (300, 700, 0, 0, 100, 0), sub=4), gem_op(11, (700, 300, 150, 80), sub=5),
        gem_op(11, (700, 300, 150, 80), (0, 1800), 6), gem_op(11, (700, 300, 150, 80), (0, 900), 7),
        gem_op(11, (100, 600, 300, 800), sub=8), gem_op(23, ints=(2,)), gem_op(24, ints=(4,)),
        gem_op(11, (600, 600, 900, 900), sub=9), gem_op(104, ints=(0,)), gem_op(114, (10, 10, 90, 90)),
        gem_op(18, ints=(4,)), gem_op(19, (0, 30)), gem_op(7, (50, 950, 150, 950)),
        gem_op(22, ints=(4,)), gem_op(12, (0, 80)), gem_op(39, ints=(1, 0)), gem_op(13, ints=(900,)),
        gem_op(8, (500, 100), (ord("G"), ord("E"), ord("M"))),
        gem_op(107, ints=(12,)), gem_op(106, ints=(5,)),
        gem_op(11, (100, 500, 400, 0), (0, 0, ord("J"), ord("T")), 10),
        gem_op(5, ints=(80,), sub=99),
    ]
    return {"shapes.gem": gem(ops), "raster-coordinates.gem": gem(ops, (0, 1000, 1000, 0))}


def placed_wmf(records, side_units, pixels):
    """A placeable metafile whose box of side_units is pixels wide on a 96 dpi screen."""
    body = b"".join(records) + struct.pack("<IH", 3, 0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(body) // 2, 8, 64, 0)
    inch = side_units * 96 // pixels
    return struct.pack("<IH4hHIH", 0x9AC6CDD7, 0, 0, 0, side_units, side_units, inch, 0, 0) + header + body


def metafile_bombs():
    """Drawings that cost far more than their size: the drawing budget must stop each of them
    (the fuzz target lowers it, and the pictures stay under its 4 Mi pixel limit)."""
    ellipses = [gem_op(23, ints=(1,))] + [gem_op(11, (16000, 16000, 32767, 32767), (0, 3600), 5)] * 100
    zigzag = [wmf_record(0x02FC, 0, 0x00FF, 0, 0), wmf_record(0x012D, 0),
              wmf_record(0x0324, 4000, *[v for i in range(4000) for v in (i % 2000, 1999 if i % 2 else 0)])]
    wide_pen = [wmf_record(0x02FA, 0, 3000, 0, 0x7F00, 0), wmf_record(0x012D, 0),
                wmf_record(0x0325, 200, *[v for i in range(200) for v in (3000 if i % 2 else 0, i * 15)])]
    text = b"W" * 400
    giant_text = [wmf_record(0x02FB, -3000, 0, 0, 0, 400, 0, 0, 0, 0), wmf_record(0x012D, 0),
                  wmf_record(0x0521, len(text), *struct.unpack(f"<{len(text) // 2}h", text), 0, 0)]
    return {
        "bomb-ellipses.gem": gem(ellipses, (0, 0, 32767, 32767), 5290),
        "bomb-zigzag.wmf": placed_wmf(zigzag, 2000, 2000),
        "bomb-wide-pen.wmf": placed_wmf(wide_pen, 3000, 2000),
        "bomb-giant-text.wmf": placed_wmf(giant_text, 3000, 2000),
    }


def main():
    families = {"fuzz_jpeg": jpeg_seeds(), "fuzz_png": png_seeds(), "fuzz_gif": gif_seeds(),
                "fuzz_tiff": tiff_seeds(), "fuzz_webp": webp_seeds(), "fuzz_wmf": wmf_seeds(),
                "fuzz_gem": gem_seeds()}
    families["fuzz_metafile"] = {**metafile_bombs(), "shapes.wmf": families["fuzz_wmf"]["shapes.wmf"],
                                 "text.wmf": families["fuzz_wmf"]["text.wmf"],
                                 "shapes.gem": families["fuzz_gem"]["shapes.gem"]}
    for target, seeds in families.items():
        for name, data in seeds.items():
            write(target, name, data)
    # The registry's target takes a first byte that picks the name's extension (see
    # fuzz_registry.cpp); each seed goes in under a name that is not its own type's.
    for selector, (target, name) in enumerate(
            [("fuzz_jpeg", "baseline.jpg"), ("fuzz_png", "rgba.png"), ("fuzz_gif", "animated.gif"),
             ("fuzz_tiff", "g4.tif"), ("fuzz_wmf", "shapes.wmf"), ("fuzz_gem", "shapes.gem")]):
        write("fuzz_registry", name, bytes([selector]) + families[target][name])


if __name__ == "__main__":
    main()
