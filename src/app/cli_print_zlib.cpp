// bedrivo-cli compresses at zlib's fastest level.
//
// Qt's PDF writer compresses every page and font with zlib's default level: some 3 ms of
// a 200-line invoice, for files a sixth smaller (36 KB against 44 KB). Qt offers no setting for
// it, so the batch tool supplies the two zlib entry points the writer calls: the
// executable comes first when the libraries' symbols are bound, and both forward to
// zlib with the fastest level. The contents are the same; only the packing differs.
// (Other zlib users in the program call deflateInit2_ or compress2 and are unaffected;
// the desktop program keeps the default level.)
#include <zlib.h>

extern "C" {

int deflateInit_(z_streamp stream, int /*level*/, const char* version, int streamSize) {
  return deflateInit2_(stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}

int compress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen) {
  return compress2(dest, destLen, source, sourceLen, Z_BEST_SPEED);
}

}  // extern "C"
