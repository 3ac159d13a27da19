#pragma once
// libjpeg error handling for the benchmark tools: a fatal error jumps back to
// the setjmp of the function that drives the codec, which then releases it.

#include <cstddef>
#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>

namespace bench {

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

inline void JumpOnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

}  // namespace bench
