#!/bin/sh
# Makes stand-ins for the shared sample pictures with the converters scripts/install-deps
# installs (libjpeg-turbo's cjpeg/djpeg/jpegtran, netpbm, ImageMagick), so that the picture
# tests also run on a clone without ../shared/testdata.
#
# Each stand-in takes the name of the shared file it stands for and is of the same kind (type,
# depth, compression, the same size where tests rely on it), and beside it NAME.ref.png is a
# decoding by a program other than ours. Where a converter is missing, its files are left out and
# the tests that need them skip.
#
#   make-pictures.sh OUTPUT_FOLDER
set -eu

out=$1
work=$out/.work
rm -rf "$out"
mkdir -p "$work"

have() { command -v "$1" >/dev/null 2>&1; }
# have_all TOOL... : all of them installed; otherwise one line (once a tool) says which one is
# missing, and the caller leaves out the files it would have made.
told=" "
have_all() {
  for tool in "$@"; do
    if ! have "$tool"; then
      case $told in *" $tool "*) ;; *) echo "make-pictures: no $tool; the samples made with it are left out" ;; esac
      told="$told$tool "
      return 1
    fi
  done
}
place() { mkdir -p "$out/$(dirname "$1")"; }
# ref NAME < PNM : the reference decoding beside the sample.
ref() { pnmtopng > "$out/$1.ref.png"; }

have_all pnmtopng ppmtopgm pgmtopbm pamflip pamenlarge || exit 0

# The source pictures: ImageMagick's built-in rose scaled to 128x128 (a photograph), the same with
# at most 200 colours, its greys, and its black and white.
if have_all convert; then
  convert rose: -resize '128x128!' -depth 8 "ppm:$work/photo.ppm"
else
  # Without ImageMagick, netpbm draws a test pattern of colour bars instead.
  have_all pgmramp rgb3toppm || exit 0
  pgmramp -lr 128 128 > "$work/r.pgm"
  pgmramp -tb 128 128 > "$work/g.pgm"
  pgmramp -diag 128 128 > "$work/b.pgm"
  rgb3toppm "$work/r.pgm" "$work/g.pgm" "$work/b.pgm" > "$work/photo.ppm"
fi
photo=$work/photo.ppm
# Debian's python3-pil belongs to /usr/bin/python3, which another python3 on PATH may hide.
pillow=
for python in /usr/bin/python3 python3; do
  if "$python" -c 'import PIL' 2>/dev/null; then pillow=$python; break; fi
done
[ -n "$pillow" ] || echo "make-pictures: no python3 with Pillow; the samples made with it are left out"
ppmtopgm "$photo" > "$work/grey.pgm"
pgmtopbm -threshold "$work/grey.pgm" > "$work/mono.pbm"
have_all pnmquant || exit 0
pnmquant 200 "$photo" > "$work/few.ppm" 2>/dev/null
pnmquant 16 "$photo" > "$work/sixteen.ppm" 2>/dev/null

# JPEG: the reference is djpeg's (integer transform, fancy upsampling).
if have_all cjpeg djpeg jpegtran; then
  place jpg/x
  cjpeg -quality 90 "$photo" > "$out/jpg/hopper.jpg"
  cjpeg -quality 75 -sample 2x1 "$photo" > "$out/jpg/testorig.jpg"
  cjpeg -quality 90 -grayscale "$photo" > "$out/jpg/hopper_gray.jpg"
  jpegtran -progressive "$out/jpg/testorig.jpg" > "$out/jpg/testorig-progressive.jpg"
  for f in hopper testorig hopper_gray testorig-progressive; do djpeg "$out/jpg/$f.jpg" | ref "jpg/$f.jpg"; done
fi
# CMYK with an Adobe marker, as ImageMagick writes it; the reference is Pillow's.
if have_all convert && [ -n "$pillow" ]; then
  place jpg/x
  convert "$photo" -colorspace CMYK -quality 90 "$out/jpg/pil_sample_cmyk.jpg"
  "$pillow" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2], "PNG")' \
    "$out/jpg/pil_sample_cmyk.jpg" "$out/jpg/pil_sample_cmyk.jpg.ref.png"
fi

# GIF: one with 200 colours, an interlaced black and white one, and the first of two frames.
if have_all convert giftopnm; then
  place gif/x
  convert "$work/few.ppm" "$out/gif/hopper.gif"
  convert "$work/mono.pbm" -interlace GIF "$out/gif/text_mono.gif"
  convert "$work/few.ppm" \( "$work/few.ppm" -flop \) -delay 10 -loop 0 "$out/gif/chi.gif"
  for f in hopper text_mono chi; do giftopnm "$out/gif/$f.gif" | ref "gif/$f.gif"; done
fi

# PNG: a palette with a transparent colour, interlaced; and RGB with an alpha channel. The
# references put the transparency over black.
if have_all pngtopam ppmhist; then
  place png/x
  transparent=$(pnmtopng "$work/sixteen.ppm" | pngtopam | ppmhist -noheader 2>/dev/null | awk 'NR==1{print $1","$2","$3}')
  pnmtopng -interlace -transparent "rgb:$(printf '%02x/%02x/%02x' $(echo "$transparent" | tr , ' '))" \
    "$work/sixteen.ppm" > "$out/png/pil123p.png"
  pnmtopng -alpha "$work/grey.pgm" "$photo" > "$out/png/pil123rgba.png"
  for f in pil123p pil123rgba; do
    pngtopam -mix -background=black "$out/png/$f.png" | ref "png/$f.png"
  done
fi

# TIFF in the compressions of the shared files, through ImageMagick's libtiff; the references
# are netpbm's tifftopnm.
if have_all convert tifftopnm; then
  place tif/x
  convert "$photo" -compress LZW "$out/tif/hopper_lzw.tif"
  convert "$photo" -compress Zip "$out/tif/tiff_adobe_deflate.tif"
  convert "$work/few.ppm" -compress RLE "$out/tif/copyleft-packbits.tif"
  convert "$work/mono.pbm" -compress Group4 "$out/tif/hopper_g4.tif"
  convert "$photo" -compress JPEG -quality 90 "$out/tif/hopper_jpg.tif"
  for f in hopper_lzw tiff_adobe_deflate copyleft-packbits hopper_g4 hopper_jpg; do
    tifftopnm "$out/tif/$f.tif" 2>/dev/null | ref "tif/$f.tif"
  done
  # Compressions outside the supported set, where this libtiff writes them.
  convert "$photo" -compress LZMA "$out/tif/hopper_lzma.tif" 2>/dev/null || rm -f "$out/tif/hopper_lzma.tif"
  convert "$photo" -compress WebP "$out/tif/hopper_webp.tif" 2>/dev/null || rm -f "$out/tif/hopper_webp.tif"
fi

# Pillow: a JPEG whose EXIF orientation (6) says to turn it a quarter clockwise, and a
# black and white MSP (version 1, not compressed).
if have_all djpeg && [ -n "$pillow" ]; then
  place jpg/x
  "$pillow" -c 'import sys; from PIL import Image
exif = Image.Exif()
exif[0x0112] = 6
Image.open(sys.argv[1]).save(sys.argv[2], "JPEG", quality=90, exif=exif.tobytes())' \
    "$photo" "$out/jpg/hopper_orientation_6.jpg"
  djpeg "$out/jpg/hopper_orientation_6.jpg" | pamflip -cw | ref jpg/hopper_orientation_6.jpg
fi
if [ -n "$pillow" ]; then
  place msp/x
  "$pillow" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], "MSP")' \
    "$work/mono.pbm" "$out/msp/hopper.msp"
  ref msp/hopper.msp < "$work/mono.pbm"
fi

# Windows bitmaps: 1 and 8 bits (OS/2 header), 16 bits 5-6-5, bitmaps compressed in runs.
if have_all ppmtobmp bmptopnm; then
  place bmp/x
  ppmtobmp -windows -bpp 1 "$work/mono.pbm" > "$out/bmp/pal1.bmp" 2>/dev/null
  ppmtobmp -os2 -bpp 8 "$work/few.ppm" > "$out/bmp/pal8os2.bmp" 2>/dev/null
  for f in pal1 pal8os2; do bmptopnm "$out/bmp/$f.bmp" 2>/dev/null | ref "bmp/$f.bmp"; done
fi
if have_all convert; then
  place bmp/x
  convert "$photo" -define bmp:subtype=RGB565 "$out/bmp/rgb16-565.bmp"
  convert "$out/bmp/rgb16-565.bmp" -depth 8 "ppm:-" | ref "bmp/rgb16-565.bmp"
  place rle/x
  convert "$work/few.ppm" -type Palette -compress RLE "BMP3:$out/rle/pal8rle.rle"
  convert "$work/sixteen.ppm" -type Palette -compress RLE -colors 16 "BMP3:$out/rle/pal4rle.rle"
  convert "$photo" -colors 256 -type Palette -compress RLE "BMP3:$out/rle/hopper_rle8.rle"
  for f in pal8rle pal4rle hopper_rle8; do convert "BMP:$out/rle/$f.rle" -depth 8 "ppm:-" | ref "rle/$f.rle"; done
  place dib/x
  convert "$work/few.ppm" "DIB:$out/dib/gm-input.dib"
  convert "DIB:$out/dib/gm-input.dib" -depth 8 "ppm:-" | ref "dib/gm-input.dib"
  # 32 bits with channel masks, and a 32-bit DIB: the fourth byte is not a colour.
  convert "$photo" -alpha set -define bmp:format=bmp4 "BMP:$out/bmp/rgb32bf.bmp"
  ref bmp/rgb32bf.bmp < "$photo"
  convert "$photo" -alpha set "DIB:$out/dib/clipboard.dib"
  ref dib/clipboard.dib < "$photo"
  # HRZ is always 256x240 with 6-bit channels; ART is black and white.
  place hrz/x
  convert "$photo" -resize '256x240!' "HRZ:$out/hrz/gm-input.hrz"
  convert "HRZ:$out/hrz/gm-input.hrz" -depth 8 "ppm:-" | ref "hrz/gm-input.hrz"
  place art/x
  convert "$work/mono.pbm" "ART:$out/art/gm-input.art"
  convert "ART:$out/art/gm-input.art" -depth 8 "ppm:-" | ref "art/gm-input.art"
fi

# PCX: 8-bit palette, 24 bits in three planes, 16 colours in four planes.
if have_all ppmtopcx pcxtoppm; then
  place pcx/x
  ppmtopcx -8bit "$work/few.ppm" > "$out/pcx/lena.pcx" 2>/dev/null
  ppmtopcx -24bit "$photo" > "$out/pcx/SW0024.PCX" 2>/dev/null
  ppmtopcx -planes=4 "$work/sixteen.ppm" > "$out/pcx/lena4.pcx" 2>/dev/null
  ppmtopcx "$work/mono.pbm" > "$out/pcx/pil184.pcx" 2>/dev/null
  for f in lena.pcx SW0024.PCX lena4.pcx pil184.pcx; do pcxtoppm "$out/pcx/$f" 2>/dev/null | ref "pcx/$f"; done
fi

# Sun raster: plain 24 bits, and 8 bits compressed in runs.
if have_all pnmtorast rasttopnm; then
  place ras/x
  pnmtorast -standard "$photo" > "$out/ras/hopper.ras" 2>/dev/null
  pnmtorast -rle "$work/few.ppm" > "$out/ras/lena-8bit-rle.ras" 2>/dev/null
  pnmtorast -rle "$work/mono.pbm" > "$out/ras/lena-1bit-rle.ras" 2>/dev/null
  for f in hopper lena-8bit-rle lena-1bit-rle; do rasttopnm "$out/ras/$f.ras" 2>/dev/null | ref "ras/$f.ras"; done
fi

if have_all convert rasttopnm; then
  place ras/x
  convert "$photo" -alpha set "SUN:$out/ras/32bpp.ras"
  rasttopnm "$out/ras/32bpp.ras" 2>/dev/null | ref ras/32bpp.ras
fi

# Targa: greys compressed in runs, colour map compressed in runs, plain RGB.
if have_all pamtotga tgatoppm; then
  place tga/x
  pamtotga -mono "$work/grey.pgm" > "$out/tga/200x32_l_tl_rle.tga" 2>/dev/null
  pamtotga -cmap "$work/few.ppm" > "$out/tga/200x32_p_bl_rle.tga" 2>/dev/null
  pamtotga -rgb -norle "$photo" > "$out/tga/200x32_rgb_bl_raw.tga" 2>/dev/null
  pngtopam -alphapam "$out/png/pil123rgba.png" > "$work/rgba.pam" 2>/dev/null &&
    pamtotga -rgb "$work/rgba.pam" > "$out/tga/200x32_rgba_tl_rle.tga" 2>/dev/null
  for f in 200x32_l_tl_rle 200x32_p_bl_rle 200x32_rgb_bl_raw 200x32_rgba_tl_rle; do tgatoppm "$out/tga/$f.tga" 2>/dev/null | ref "tga/$f.tga"; done
fi

# 16-bit Targa (5 bits a channel) compressed in runs, from ffmpeg's encoder.
if have_all ffmpeg tgatoppm; then
  place tga/x
  ffmpeg -loglevel error -y -i "$photo" -pix_fmt rgb555le -c:v targa "$out/tga/gm-input_16rle.tga"
  tgatoppm "$out/tga/gm-input_16rle.tga" 2>/dev/null | ref tga/gm-input_16rle.tga
fi

# Amiga IFF: a colour map (as .iff and, compressed, as .lbm) and 24 bit planes.
if have_all ppmtoilbm ilbmtoppm; then
  place iff/x
  place lbm/x
  ppmtoilbm -nocompress "$work/few.ppm" > "$out/iff/enterprise.iff" 2>/dev/null
  ppmtoilbm -24force "$photo" > "$out/iff/rt32.iff" 2>/dev/null
  ppmtoilbm -compress "$work/few.ppm" > "$out/lbm/stone_circle.lbm" 2>/dev/null
  ppmtoilbm -compress "$work/sixteen.ppm" > "$out/lbm/rockdudes.lbm" 2>/dev/null
  for f in iff/enterprise.iff iff/rt32.iff lbm/stone_circle.lbm lbm/rockdudes.lbm; do ilbmtoppm "$out/$f" 2>/dev/null | ref "$f"; done
fi

# Hold-and-modify: ilbmtoppm smears the channel edits, so the reference is ffmpeg's.
if have_all ppmtoilbm ffmpeg; then
  place iff/x
  ppmtoilbm -ham6 "$photo" > "$out/iff/crater-ham6.iff" 2>/dev/null
  ffmpeg -loglevel error -f iff -i "$out/iff/crater-ham6.iff" -frames:v 1 -pix_fmt rgb24 -f image2pipe -c:v ppm - |
    ref iff/crater-ham6.iff
fi

# Black and white: GEM bit image, MacPaint.
if have_all pbmtogem; then
  place img/x
  pbmtogem "$work/mono.pbm" > "$out/img/grafprog.img" 2>/dev/null
  ref img/grafprog.img < "$work/mono.pbm"
  pamenlarge 3 "$work/mono.pbm" > "$work/big.pbm"
  pbmtogem "$work/big.pbm" > "$out/img/tiger.img" 2>/dev/null
  ref img/tiger.img < "$work/big.pbm"
fi
if have_all pbmtomacp macptopbm; then
  place mac/x
  pbmtomacp "$work/mono.pbm" > "$out/mac/gm-input.mac" 2>/dev/null
  macptopbm "$out/mac/gm-input.mac" 2>/dev/null | ref mac/gm-input.mac
fi

# Utah raster toolkit.
if have_all pnmtorle rletopnm; then
  place doubtful/x
  pnmtorle "$photo" > "$out/doubtful/utah-input.rle" 2>/dev/null
  rletopnm "$out/doubtful/utah-input.rle" 2>/dev/null | ref doubtful/utah-input.rle
fi

rm -rf "$work"
