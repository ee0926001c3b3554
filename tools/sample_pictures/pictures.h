// The sample issue's pictures, each drawn from scratch at any size. Pictures meant for few colours are
// drawn in exactly that many, so the converter keeps them as they are; the others are painted in full
// colour and left to the converter's quantisation.
#pragma once

#include <string_view>

#include "tools/sample_pictures/canvas.h"

namespace sample_pictures {

using DrawFunction = void (*)(Canvas&);

struct PictureKind {
  std::string_view name;
  std::string_view description;
  DrawFunction draw;
};

// Black and white (line_art.cpp).
void DrawStringArt(Canvas& canvas);     // chords that stitch curves inside three circles
void DrawCheckerPlain(Canvas& canvas);  // a chequered floor running to the horizon under a striped sun
void DrawTruchet(Canvas& canvas);       // quarter-circle tiles that join into a maze of blobs

// Flat colours (flat_scenes.cpp).
void DrawSkyline(Canvas& canvas);  // 4 colours: a city at night over its river
void DrawDunes(Canvas& canvas);    // 4 colours: sand dunes at dusk
void DrawValley(Canvas& canvas);   // 16 colours: mountains, a lake and pines at sunset

// Charts (colour_charts.cpp).
void DrawColourWheel(Canvas& canvas);  // 8 colours: a spiral colour wheel between two targets
void DrawTestChart(Canvas& canvas);    // 16 colours: colour bars, a grey ramp, line wedges, a circle

// Fractals (fractals.cpp).
void DrawMandelbrot(Canvas& canvas);  // 8 colours in bands of escape time
void DrawJulia(Canvas& canvas);       // full colour, smooth escape time

// Full colour (smooth_scenes.cpp).
void DrawPlasma(Canvas& canvas);  // interfering waves
void DrawSunset(Canvas& canvas);  // a sky gradient, the sun, mountains and their reflection

// Every picture by name; nullptr for an unknown name.
const PictureKind* FindPicture(std::string_view name);
// All of them, for the usage text.
const PictureKind* PicturesBegin();
const PictureKind* PicturesEnd();

}  // namespace sample_pictures
