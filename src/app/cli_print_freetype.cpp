// bedrivo-cli loads glyph outlines unhinted.
//
// The printouts draw with unhinted fonts, but Qt's PDF writer reads the outline of every
// glyph it embeds at the font's design size (2,048 ppem for the usual faces) with the
// hinting program of the font run on it: some 2 ms of a 200-line invoice, for a grid
// fit at a size where one pixel is one design unit, which leaves the outlines as they
// are. Qt has no setting for it, so the batch tool supplies FreeType's entry point (the
// executable comes first when the libraries' symbols are bound) and forwards every load
// with hinting switched off. The desktop program keeps Qt's own loading.
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

extern "C" FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyphIndex, FT_Int32 loadFlags) {
  using LoadGlyph = FT_Error (*)(FT_Face, FT_UInt, FT_Int32);
  static const auto next = reinterpret_cast<LoadGlyph>(dlsym(RTLD_NEXT, "FT_Load_Glyph"));
  if (!next) return FT_Err_Unimplemented_Feature;  // no FreeType loaded: nothing to draw with
  return next(face, glyphIndex, loadFlags | FT_LOAD_NO_HINTING);
}
