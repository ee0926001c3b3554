/*
 * Holds the table of every picture's name, description and draw function, and looks pictures up in
 * it. FindPicture scans the table in order for an exact name; PicturesBegin and PicturesEnd bound
 * the same static array for callers that walk every entry, as the usage text does.
 */
#include "tools/sample_pictures/pictures.h"

#include <algorithm>
#include <iterator>

namespace sample_pictures {
namespace {

// The order here is the order the usage text lists.
constexpr PictureKind kPictures[] = {
    {"string-art", "chords stitching curves in three circles (2 colours)", DrawStringArt},
    {"checker-plain", "a chequered floor under a striped sun (2 colours)", DrawCheckerPlain},
    {"truchet", "quarter-circle tiles (2 colours)", DrawTruchet},
    {"skyline", "a city at night (4 colours)", DrawSkyline},
    {"dunes", "sand dunes at dusk (4 colours)", DrawDunes},
    {"valley", "mountains and a lake at sunset (16 colours)", DrawValley},
    {"colour-wheel", "a spiral colour wheel and two targets (8 colours)", DrawColourWheel},
    {"test-chart", "colour bars, grey ramp and line wedges (16 colours)", DrawTestChart},
    {"mandelbrot", "the Mandelbrot set in bands (8 colours)", DrawMandelbrot},
    {"julia", "a Julia set (full colour)", DrawJulia},
    {"plasma", "interfering waves (full colour)", DrawPlasma},
    {"sunset", "a sunset over mountains and a lake (full colour)", DrawSunset},
};

}  // namespace

// Names compare exactly, case included; if two entries shared a name the first would be found.
const PictureKind* FindPicture(std::string_view name) {
  const auto found = std::find_if(std::begin(kPictures), std::end(kPictures),
                                  [&](const PictureKind& kind) { return kind.name == name; });
  // The pointer is into the static table, so it stays valid for the whole run.
  return found == std::end(kPictures) ? nullptr : found;
}

const PictureKind* PicturesBegin() {
  return std::begin(kPictures);
}

const PictureKind* PicturesEnd() {
  return std::end(kPictures);
}

}  // namespace sample_pictures
