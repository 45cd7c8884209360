// An xcb reply owned the way xcb asks: freed with the C library.
#pragma once

#include <cstdlib>
#include <memory>

namespace duskwell::platform {

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace duskwell::platform
