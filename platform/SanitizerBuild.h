#pragma once
// VLT_SANITIZED is 1 in a build with AddressSanitizer or ThreadSanitizer (GCC names them
// with __SANITIZE_*__, clang through __has_feature), else 0. Code that limits the address
// space or measures the heap, and tests whose time bounds depend on the build, ask it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VLT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VLT_SANITIZED 1
#endif
#endif
#ifndef VLT_SANITIZED
#define VLT_SANITIZED 0
#endif
