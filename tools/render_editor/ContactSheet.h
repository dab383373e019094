#pragma once
#include <string>
#include <vector>

// One rendered view and the caption it gets on the sheet.
struct SheetEntry {
  std::string pngPath;
  std::string caption;
};

// Lays the PNGs out as captioned thumbnails, one row of the sheet per row given, and writes the
// sheet to outPath. Returns false when a PNG cannot be read or the sheet cannot be written.
bool WriteContactSheet(const std::vector<std::vector<SheetEntry>>& rows, const std::string& outPath);

// The captions' font lookup keeps caches until the process ends. Called once no drawing is left,
// it frees them, so that the sanitizer builds' leak check sees only our own allocations.
void ReleaseCaptionFonts();
