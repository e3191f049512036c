// bedrivo-cli's own entry points for two FreeType calls Qt's PDF writer spends its time in
// (and for the end of a face, which the second one has to know about).
//
// The executable comes first when the libraries' symbols are bound, so these replace
// FreeType's for the whole batch tool and forward to it. The desktop program keeps Qt's
// own use of FreeType. Qt offers no setting for either. The contents of the PDFs are the
// same as without them.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Glyph numbers of one character map for the code points below 0x10000.
struct CodeTable {
  FT_Face face;
  FT_CharMap charmap;
  std::vector<FT_UShort> glyphs;
};

std::mutex tablesMutex;
std::vector<std::unique_ptr<CodeTable>> tables;  // a few faces at most
// Raised whenever a table is dropped or refilled, so that no thread trusts its last one.
std::atomic<unsigned> tablesGeneration{0};
// The table this thread used last: a run of look-ups in one face takes no lock.
struct LastTable {
  FT_Face face = nullptr;
  FT_CharMap charmap = nullptr;
  unsigned generation = 0;
  const CodeTable* table = nullptr;
};
thread_local LastTable lastTable;
thread_local bool fillingTable = false;

}  // namespace

extern "C" {

// Outlines are loaded unhinted. The printouts draw with unhinted fonts, but Qt's PDF
// writer reads the outline of every glyph it embeds at the font's design size (2,048
// ppem for the usual faces) with the hinting program of the font run on it: some 2 ms
// of a 200-line invoice, for a grid fit at a size where one pixel is one design unit,
// which leaves the outlines as they are.
FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyphIndex, FT_Int32 loadFlags) {
  static const auto load = next<FT_Error (*)(FT_Face, FT_UInt, FT_Int32)>("FT_Load_Glyph");
  if (!load) return FT_Err_Unimplemented_Feature;  // no FreeType loaded: nothing to draw with
  return load(face, glyphIndex, loadFlags | FT_LOAD_NO_HINTING);
}

// Character codes are looked up in a table per face. When the PDF writer embeds a font
// it asks for the glyph of every code point from 0 to 0xFFFF, to map the glyphs it used
// back to text: 65,536 searches of the font's character map per face, about 1 ms per face.
// The table is filled once from the character map's own list of the codes it maps
// (FreeType's FT_Get_First_Char/FT_Get_Next_Char) and gives the same answers; it is
// dropped with its face and made again when the face's character map changes.
FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong code) {
  // The usual case first: the face this thread looked up in last.
  if (code <= 0xFFFF && face && lastTable.face == face && lastTable.charmap == face->charmap &&
      lastTable.generation == tablesGeneration.load(std::memory_order_acquire))
    return lastTable.table->glyphs[code];
  static const auto lookUp = next<FT_UInt (*)(FT_Face, FT_ULong)>("FT_Get_Char_Index");
  static const auto first = next<FT_ULong (*)(FT_Face, FT_UInt*)>("FT_Get_First_Char");
  static const auto following = next<FT_ULong (*)(FT_Face, FT_ULong, FT_UInt*)>("FT_Get_Next_Char");
  if (!lookUp) return 0;
  // FreeType's own calls while a table is filled go straight through.
  if (code > 0xFFFF || !face || !face->charmap || face->num_glyphs > 0xFFFF || !first || !following || fillingTable)
    return lookUp(face, code);
  const std::lock_guard<std::mutex> lock(tablesMutex);
  CodeTable* table = nullptr;
  for (auto& t : tables)
    if (t->face == face) table = t.get();
  if (!table) table = tables.emplace_back(std::make_unique<CodeTable>()).get();
  if (table->face != face || table->charmap != face->charmap || table->glyphs.empty()) {
    table->face = face;
    table->charmap = face->charmap;
    table->glyphs.assign(0x10000, 0);
    fillingTable = true;
    FT_UInt glyph = 0;
    for (FT_ULong c = first(face, &glyph); glyph != 0 && c <= 0xFFFF; c = following(face, c, &glyph))
      table->glyphs[c] = static_cast<FT_UShort>(glyph);
    fillingTable = false;
    tablesGeneration.fetch_add(1, std::memory_order_release);
  }
  lastTable = {face, face->charmap, tablesGeneration.load(std::memory_order_acquire), table};
  return table->glyphs[code];
}

// A face's table goes with it: a later face may be given the same address.
FT_Error FT_Done_Face(FT_Face face) {
  static const auto done = next<FT_Error (*)(FT_Face)>("FT_Done_Face");
  {
    const std::lock_guard<std::mutex> lock(tablesMutex);
    std::erase_if(tables, [face](const std::unique_ptr<CodeTable>& t) { return t->face == face; });
    tablesGeneration.fetch_add(1, std::memory_order_release);
  }
  return done ? done(face) : FT_Err_Ok;
}

}  // extern "C"
