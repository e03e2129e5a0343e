/*
 * Decode always fails, recording the error "Not a BMP".
 */
#include "image/bmp_decoder.h"

#include "image/image_stream.h"

namespace velquor {

bool CBmpDecoder::Decode(CImageStream&)
{
    SetLastError("Not a BMP");
    return false;
}

}  // namespace velquor
