/*
 * Makes and maps the shared blocks behind the cross-process Cancel flag and Progress channel.
 * create gets an anonymous file descriptor, sizes it with ftruncate and maps it shared; attach
 * checks an inherited descriptor's size before mapping it. The object owns both the descriptor and
 * the mapping, hands them over on move and releases both when destroyed.
 */
#include "app/worker/sharedmemory.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace keyloom::worker {

namespace {

[[noreturn]] void throwErrno(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

int anonymousFile()
{
#ifdef __linux__
    const int fd = memfd_create("keyloom-shared", MFD_CLOEXEC);
    if (fd < 0)
        throwErrno("memfd_create");
    return fd;
#else
    // No memfd here: a POSIX object with an unguessable name that is unlinked
    // at once, so that only the descriptor keeps it alive.
    std::random_device random;
    // Up to 16 names are tried, and only EEXIST leads to another try; after 16 clashes errno still
    // holds EEXIST for the thrown error.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = "/keyloom-" + std::to_string(random()) + std::to_string(random());
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            shm_unlink(name.c_str());
            const int flags = fcntl(fd, F_GETFD);
            if (flags < 0 || fcntl(fd, F_SETFD, flags | FD_CLOEXEC) < 0) {
                // close may overwrite errno, so the fcntl error is saved and restored for
                // throwErrno.
                const int saved = errno;
                close(fd);
                errno = saved;
                throwErrno("fcntl");
            }
            return fd;
        }
        if (errno != EEXIST)
            throwErrno("shm_open");
    }
    throwErrno("shm_open");
#endif
}

void *mapShared(int fd, std::size_t size)
{
    void *data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return data == MAP_FAILED ? nullptr : data;
}

} // namespace

SharedMemory SharedMemory::create(std::size_t size)
{
    const int fd = anonymousFile();
    // The new file is empty; ftruncate extends it to size bytes, and those bytes read as zeros.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        throwErrno("ftruncate");
    }
    void *data = mapShared(fd, size);
    if (!data) {
        const int saved = errno;
        close(fd);
        errno = saved;
        throwErrno("mmap");
    }
    return SharedMemory(fd, data, size);
}

SharedMemory SharedMemory::attach(int fd, std::size_t size)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        throwErrno("fstat");
    // Touching mapped pages past the end of the file raises a bus error, so a block shorter than
    // size is refused before mmap.
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) < size)
        throw std::invalid_argument("shared block is smaller than expected");
    void *data = mapShared(fd, size);
    if (!data)
        throwErrno("mmap");
    return SharedMemory(fd, data, size);
}

SharedMemory::SharedMemory(SharedMemory &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0))
{
}

SharedMemory &SharedMemory::operator=(SharedMemory &&other) noexcept
{
    // release frees what this object held first; the self-check keeps a self-move from closing its
    // own descriptor.
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SharedMemory::~SharedMemory()
{
    release();
}

void SharedMemory::release() noexcept
{
    if (data_)
        munmap(data_, size_);
    if (fd_ >= 0)
        close(fd_);
    // Resetting leaves the object empty, so calling release again does nothing.
    fd_ = -1;
    data_ = nullptr;
    size_ = 0;
}

} // namespace keyloom::worker
