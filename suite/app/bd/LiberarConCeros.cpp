// Every block of memory the program gives back is overwritten with zeros
// first, whoever allocated it. A password passes through code that is not
// ours and frees its copies without wiping them: libpq reads it from its pass
// file through a stdio buffer, keeps it for the SCRAM exchange and frees both
// as they are; the keyring's library and Qt's conversions do the same. What
// a freed block held stays in the process until the allocator hands that
// memory out again, so after a logout such copies were still there. The C
// library lets a program replace free and realloc (every library, the C
// library itself included, calls them through the dynamic linker), and
// these wrap its own: the same allocator, with zeros over what leaves.
//
// Only in the program (not in a library a test could link twice), and not
// under a sanitizer, which replaces the allocator itself.
#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

extern "C" {

void __libc_free(void *bloque);
void *__libc_malloc(size_t largo);
void *__libc_realloc(void *bloque, size_t largo);

}  // extern "C"

namespace {

// A block of a mapping of its own (the large ones): it goes back to the
// kernel whole, with nothing left in the process to wipe. The C library marks
// it in the size word just before the block.
bool mapeado(const void *bloque)
{
    return (static_cast<const size_t *>(bloque)[-1] & 2u) != 0;
}

void borrarBloque(void *bloque)
{
    if (!mapeado(bloque))
        explicit_bzero(bloque, malloc_usable_size(bloque));
}

}  // namespace

extern "C" {

void free(void *bloque) noexcept
{
    if (!bloque)
        return;
    borrarBloque(bloque);
    __libc_free(bloque);
}

// The C library's own realloc frees the old block, or the part of it cut
// off, without passing through free: that is done here, the same way.
void *realloc(void *bloque, size_t largo) noexcept
{
    if (!bloque)
        return __libc_malloc(largo);
    if (largo == 0) {
        free(bloque);
        return nullptr;
    }
    if (mapeado(bloque))
        return __libc_realloc(bloque, largo);
    const size_t tiene = malloc_usable_size(bloque);
    if (largo <= tiene) {
        // Shrinks where it lies; the end cut off is freed.
        explicit_bzero(static_cast<char *>(bloque) + largo, tiene - largo);
        return __libc_realloc(bloque, largo);
    }
    void *nuevo = __libc_malloc(largo);
    if (!nuevo)
        return nullptr;
    std::memcpy(nuevo, bloque, tiene);
    free(bloque);
    return nuevo;
}

void *reallocarray(void *bloque, size_t cuantos, size_t largo) noexcept
{
    size_t total = 0;
    if (__builtin_mul_overflow(cuantos, largo, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(bloque, total);
}

}  // extern "C"

#endif
