// make-demo: writes the demo show into a folder: a dozen generated pictures in several classic
// formats and sizes, a short tone per slide, a MIDI tune, and Demo.lvd that plays them.
//
//   make-demo OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "patterns.h"
#include "show_writer.h"
#include "writers.h"

namespace {

using demo::Raster;

// One row of the table in Slides(). The picture is held as a function, so main draws each one only
// when its turn comes and frees it once it is written.
struct DemoSlide {
  std::string file;
  std::function<Raster()> draw;
  std::function<bool(const std::string&, const Raster&)> write;
  demo::SlideFields fields;
  double toneHz;
};

// Fixes the quality at 88 so that WriteJpeg fits the two-argument shape of DemoSlide::write.
bool Jpeg(const std::string& path, const Raster& picture) { return demo::WriteJpeg(path, picture, 88); }

// Fills in the look of a slide only. The image and wave paths stay empty here, because main knows
// the folder and sets them just before it adds the slide to the show.
demo::SlideFields Fields(const char* position, int effect, int grain, const char* text = "", int mode = 0,
                         const char* font = "Arial", const char* color = "&HFFFF&", int size = 28, int angle = 0) {
  demo::SlideFields f;
  f.position = position;
  f.effectNumber = effect;
  f.effectGrain = grain;
  f.overlayText = text;
  f.overlayMode = mode;
  f.overlayFont = font;
  f.overlayColor = color;
  f.overlayFontSize = size;
  f.overlayAngle = angle;
  return f;
}

// The order of the rows is the order of the show, and it also numbers the tone files.
std::vector<DemoSlide> Slides() {
  std::vector<DemoSlide> slides = {
      {"plasma.bmp", [] { return demo::Plasma(800, 600, 0.0); }, demo::WriteBmp24,
       Fields("Ctr", 1, 5, "Welcome to Lumivane Pro", 1), 440.0},
      {"dawn.pcx", [] { return demo::Gradient(640, 480, {250, 180, 60}, {40, 20, 120}); }, demo::WritePcx256,
       Fields("Fit", 17, 4, "Pictures, effects, music", 13, "Times New Roman", "&HFFFFFF&", 32), 494.0},
      {"tiles.tga", [] { return demo::Tiles(160, 120, 40); }, demo::WriteTgaRle, Fields("Tile", 44, 4), 523.3},
      {"rings.jpg", [] { return demo::Rings(1024, 768); }, Jpeg,
       Fields("Str", 52, 2, "Explode!", 21, "Arial", "255", 40), 587.3},
      {"banner.gif", [] { return demo::Banner(600, 200, "LUMIVANE PRO"); }, demo::WriteGif,
       Fields("Ctr", 34, 2, "Fifty-three transitions", 18, "Courier New", "&H00FF00&", 24), 659.3},
      {"checker.ras", [] { return demo::Tiles(320, 240, 20); }, demo::WriteSunRaster, Fields("TL", 53, 32), 698.5},
      {"plasma-big.jpg", [] { return demo::Plasma(1600, 1200, 2.0); }, Jpeg,
       Fields("Fit", 42, 3, "Thirty-nine text modes", 29, "Arial", "&HFF80FF&", 30), 784.0},
      {"diagonal.bmp", [] { return demo::Gradient(480, 360, {0, 120, 200}, {220, 255, 220}); }, demo::WriteBmpRle8,
       Fields("BR", 50, 8), 880.0},
      {"fractal.pcx", [] { return demo::Mandelbrot(512, 384); }, demo::WritePcx256,
       Fields("Str", 51, 2, "Rising text", 4, "Arial", "&HFFFF00&", 30, 30), 987.8},
      {"stars.tga", [] { return demo::Starfield(800, 600, 7); }, demo::WriteTgaRle,
       Fields("Ctr", 48, 4, "Credits roll up", 38, "Times New Roman", "&HFFFFFF&", 28), 1046.5},
      {"night.gif", [] { return demo::Starfield(640, 480, 11); }, demo::WriteGif, Fields("Fit", 13, 3), 1174.7},
      {"sunset.bmp", [] { return demo::Sunset(1024, 768); }, demo::WriteBmp24,
       Fields("Str", 21, 4, "Move the mouse to end the show", 14, "Arial", "&H80FFFF&", 26), 1318.5},
  };
  // These settings go by position in the table, so inserting or moving a row means renumbering
  // them: 1 is dawn.pcx, 3 rings.jpg, 4 banner.gif, 5 checker.ras, 6 plasma-big.jpg and 9
  // stars.tga.
  slides[1].fields.clearFirst = true;
  slides[4].fields.imageAreaOnly = true;
  slides[5].fields.imageAreaOnly = true;
  slides[6].fields.timeOffset = "2";  // the large photo stays two seconds longer
  slides[3].fields.overlayShadow = true;
  slides[9].fields.overlayShadow = true;
  return slides;
}

}  // namespace

constexpr const char* kUsage =
    "usage: make-demo OUTPUT_FOLDER\n"
    "Writes the demo show into OUTPUT_FOLDER: generated pictures in several formats, a tone per\n"
    "slide, a MIDI tune and Demo.lvd that plays them.\n";

int main(int argc, char** argv) {
  // A missing argument becomes an empty string, so the tests below can look at it without checking
  // argc again.
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Anything that starts with '-' is an option, never a folder name ("./-x" names that folder).
  if (argc != 2 || first.empty() || first[0] == '-') {
    if (!first.empty() && first[0] == '-' && argc == 2)
      std::fprintf(stderr, "make-demo: unknown option %s\n", first.c_str());
    std::fputs(kUsage, stderr);
    // Status 2 means wrong usage; 1 is kept for files that could not be written.
    return 2;
  }
  // With an error_code these calls report a failure instead of throwing. A folder that can't be
  // created shows up later as failed writes and exit status 1.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(argv[1], error);
  std::filesystem::create_directories(folder, error);
  // File names are appended directly, so the prefix has to end in a slash. It is absolute because
  // it is also stored in the show as the folder of every picture and sound.
  std::string prefix = folder.string() + "/";

  demo::ShowFields show;
  show.description = "The Lumivane Pro demo show";
  show.midiFolder = prefix;
  show.midiFile = "demo.mid";
  show.slideDelay = 2500;
  bool ok = demo::WriteDemoTune(prefix + show.midiFile);

  int number = 0;
  for (DemoSlide& slide : Slides()) {
    // Counts from zero: plasma.bmp gets tone0.wav and sunset.bmp, the twelfth slide, tone11.wav.
    std::string wave = "tone" + std::to_string(number++) + ".wav";
    // The call stands to the left of "&& ok" so that it still runs after an earlier failure; the
    // other way round, one bad file would skip all later ones.
    ok = slide.write(prefix + slide.file, slide.draw()) && ok;
    ok = demo::WriteToneWave(prefix + wave, slide.toneHz, 0.4) && ok;
    slide.fields.imagePath = prefix;
    slide.fields.imageFile = slide.file;
    slide.fields.wavePath = prefix;
    slide.fields.waveFile = wave;
    show.slides.push_back(slide.fields);
  }
  // Comes last because the slide records are only complete after the loop.
  ok = demo::WriteShowFile(prefix + "Demo.lvd", show) && ok;
  if (!ok) {
    std::fprintf(stderr, "make-demo: could not write every file into %s\n", folder.c_str());
    return 1;
  }
  std::printf("make-demo: wrote %zu slides to %sDemo.lvd\n", show.slides.size(), prefix.c_str());
  return 0;
}
