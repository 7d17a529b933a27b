/*
 * Reads a word list line by line from a plain, xz, gzip or bzip2 file, or from an inherited
 * descriptor. LineReader owns one 64 KiB buffer that fill() tops up through the subclass's
 * read_chunk(); each subclass decodes into whatever room it is given, and the compressed ones draw
 * their input through CompressedInput, a second buffer of the same size. next_part() hands out
 * each line as a view into the buffer, without its LF, CR or CRLF ending, and splits a line that
 * does not fit into parts. A view stays good only until the next call, and read() serves raw
 * bytes, taking what is already buffered first.
 */
#include "engine/linereader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace keyloom {

namespace {

// Size of the line buffer and of each compressed-input buffer.
constexpr std::size_t kChunk = 64 * 1024;
// Enough for any preset of xz; a forged header asking for more is refused
// instead of making the decoder allocate gigabytes.
constexpr std::uint64_t kXzMemLimit = std::uint64_t{128} << 20;

const char *const kCorrupt = "Compressed data is corrupt";
const char *const kTruncated = "Compressed data is truncated";

std::string systemText(int error) { return std::generic_category().message(error); }

class File {
public:
    File(int fd, bool owned) : fd_(fd), owned_(owned) {}
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    ~File()
    {
        if (owned_)
            ::close(fd_);
    }

    static File open(const std::string &path)
    {
        // c_str() would cut such a path at the NUL and open some other file, so it is reported as
        // not found.
        if (path.find('\0') != std::string::npos)
            throw ReadError(systemText(ENOENT));
        int fd;
        do
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            throw ReadError(systemText(errno));
        // Wrapped before the checks so that the descriptor is closed if one of them throws.
        File file(fd, true);
        struct stat st;
        if (::fstat(fd, &st) != 0)
            throw ReadError(systemText(errno));
        // A directory opens read-only but cannot be read, so it is refused here with the system's
        // text for EISDIR.
        if (S_ISDIR(st.st_mode))
            throw ReadError(systemText(EISDIR));
        return file;
    }

    // The source stops owning the descriptor, so it is closed exactly once, by the File it moved
    // to.
    File(File &&other) noexcept : fd_(other.fd_), owned_(other.owned_) { other.owned_ = false; }

    // Returns 0 only at end of file; an interrupted read is retried, and any other error throws.
    std::size_t read(char *buffer, std::size_t capacity)
    {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, capacity);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                throw ReadError(systemText(errno));
        }
    }

private:
    int fd_;
    bool owned_;
};

class PlainReader final : public LineReader {
public:
    explicit PlainReader(File file) : file_(std::move(file)) {}

protected:
    std::size_t read_chunk(char *buffer, std::size_t capacity) override
    {
        return file_.read(buffer, capacity);
    }

private:
    File file_;
};

/// Compressed input, read from the file in chunks of its own.
class CompressedInput {
public:
    explicit CompressedInput(File file) : file_(std::move(file)), data_(new char[kChunk]) {}

    /// Refills when everything was consumed; false once the file is used up.
    bool refill(const char *&next, std::size_t &avail)
    {
        // Reads only once the previous chunk is fully consumed; eof_ stays set after the first
        // read of 0 bytes.
        if (avail == 0 && !eof_) {
            avail = file_.read(data_.get(), kChunk);
            next = data_.get();
            eof_ = avail == 0;
        }
        return !eof_;
    }
    /// Reads on until at least `count` bytes (at most a few) are at hand,
    /// or the file is used up.
    void require(const char *&next, std::size_t &avail, std::size_t count)
    {
        if (avail >= count || eof_)
            return;
        // Slides the unread bytes to the front so more can be read in after them; count is meant
        // to stay far below kChunk.
        std::memmove(data_.get(), next, avail);
        next = data_.get();
        while (avail < count && !eof_) {
            const std::size_t n = file_.read(data_.get() + avail, kChunk - avail);
            avail += n;
            eof_ = n == 0;
        }
    }
    bool eof() const { return eof_; }

private:
    File file_;
    std::unique_ptr<char[]> data_;
    bool eof_ = false;
};

// zlib and libbz2 count room in unsigned int, so a larger capacity is filled in part.
unsigned int clampUInt(std::size_t n) { return static_cast<unsigned int>(std::min<std::size_t>(n, UINT_MAX)); }

class XzReader final : public LineReader {
public:
    explicit XzReader(File file) : input_(std::move(file))
    {
        // LZMA_CONCATENATED decodes several .xz streams back to back as one.
        if (lzma_stream_decoder(&strm_, kXzMemLimit, LZMA_CONCATENATED) != LZMA_OK)
            throw ReadError(systemText(ENOMEM));
    }
    ~XzReader() override { lzma_end(&strm_); }

protected:
    std::size_t read_chunk(char *buffer, std::size_t capacity) override
    {
        if (done_)
            return 0;
        strm_.next_out = reinterpret_cast<std::uint8_t *>(buffer);
        strm_.avail_out = capacity;
        for (;;) {
            const char *next = reinterpret_cast<const char *>(strm_.next_in);
            input_.refill(next, strm_.avail_in);
            strm_.next_in = reinterpret_cast<const std::uint8_t *>(next);
            // LZMA_FINISH once the file is used up, so that a stream cut short is reported instead
            // of waited for.
            const lzma_ret ret = lzma_code(&strm_, input_.eof() ? LZMA_FINISH : LZMA_RUN);
            const std::size_t produced = capacity - strm_.avail_out;
            // done_ makes every later call return 0 without touching the decoder.
            if (ret == LZMA_STREAM_END) {
                done_ = true;
                return produced;
            }
            if (ret != LZMA_OK)
                throw ReadError(describe(ret));
            // Loops while room is left, since the decoder may consume input without producing any.
            if (strm_.avail_out == 0)
                return produced;
        }
    }

private:
    static std::string describe(lzma_ret ret)
    {
        switch (ret) {
        case LZMA_MEMLIMIT_ERROR:
            return "xz data needs more memory than the limit of 128 MiB";
        case LZMA_MEM_ERROR:
            return systemText(ENOMEM);
        case LZMA_FORMAT_ERROR:
            return "Compressed data is not in the xz format";
        case LZMA_OPTIONS_ERROR:
            return "Compressed data uses options this reader does not support";
        case LZMA_BUF_ERROR:
            return kTruncated;
        default:
            return kCorrupt;
        }
    }

    CompressedInput input_;
    lzma_stream strm_ = LZMA_STREAM_INIT;
    bool done_ = false;
};

class GzipReader final : public LineReader {
public:
    explicit GzipReader(File file) : input_(std::move(file))
    {
        // 16 + MAX_WBITS: a gzip header and trailer around each member.
        if (inflateInit2(&strm_, 16 + MAX_WBITS) != Z_OK)
            throw ReadError(systemText(ENOMEM));
    }
    ~GzipReader() override { inflateEnd(&strm_); }

protected:
    std::size_t read_chunk(char *buffer, std::size_t capacity) override
    {
        if (done_)
            return 0;
        strm_.next_out = reinterpret_cast<Bytef *>(buffer);
        strm_.avail_out = clampUInt(capacity);
        // Remembered so the bytes produced can be returned as start minus the room left.
        const unsigned int start = strm_.avail_out;
        for (;;) {
            refill();
            // The check for a further member runs after the refill, so the bytes after the trailer
            // are at hand.
            if (memberEnded_) {
                if (!memberFollows()) {
                    done_ = true;
                    return start - strm_.avail_out;
                }
                // inflateReset keeps the window bits given to inflateInit2, so the next member is
                // again read as gzip.
                inflateReset(&strm_);
                memberEnded_ = false;
            }
            const int ret = inflate(&strm_, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                memberEnded_ = true;
            } else if (ret == Z_BUF_ERROR) {
                // No progress although input was offered: the file ended
                // inside a member.
                throw ReadError(kTruncated);
            } else if (ret == Z_MEM_ERROR) {
                throw ReadError(systemText(ENOMEM));
            } else if (ret != Z_OK) {
                throw ReadError(strm_.msg ? std::string(kCorrupt) + " (" + strm_.msg + ")"
                                          : std::string(kCorrupt));
            }
            // All the room was filled.
            if (strm_.avail_out == 0)
                return start;
        }
    }

private:
    void refill()
    {
        const char *next = reinterpret_cast<const char *>(strm_.next_in);
        std::size_t avail = strm_.avail_in;
        input_.refill(next, avail);
        strm_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
        strm_.avail_in = static_cast<uInt>(avail);
    }

    /// After a whole member, as gzip itself decides: a further member begins
    /// with a magic number of a format gzip reads (zlib reads the gzip one,
    /// and finds the others corrupt); zero padding, and any other bytes after
    /// a whole member, are ignored. A single byte that is not zero is the
    /// cut-off start of a member, as gzip takes it.
    bool memberFollows()
    {
        const char *next = reinterpret_cast<const char *>(strm_.next_in);
        std::size_t avail = strm_.avail_in;
        // Two bytes are needed because each magic number tested below is two bytes long.
        input_.require(next, avail, 2);
        strm_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
        strm_.avail_in = static_cast<uInt>(avail);
        // Nothing left, or a NUL first, is taken as the end: what remains counts as padding.
        if (avail == 0 || next[0] == '\0')
            return false;
        if (avail == 1)
            throw ReadError(kTruncated);
        // gzip, its old form, pack, compress (LZW) and LZH.
        const auto second = static_cast<unsigned char>(next[1]);
        return next[0] == '\x1f'
               && (second == 0x8b || second == 0x9e || second == 0x1e || second == 0x9d || second == 0xa0);
    }

    CompressedInput input_;
    z_stream strm_{};
    bool memberEnded_ = false;
    bool done_ = false;
};

class Bzip2Reader final : public LineReader {
public:
    explicit Bzip2Reader(File file) : input_(std::move(file)) { init(); }
    ~Bzip2Reader() override { BZ2_bzDecompressEnd(&strm_); }

protected:
    std::size_t read_chunk(char *buffer, std::size_t capacity) override
    {
        if (done_)
            return 0;
        strm_.next_out = buffer;
        strm_.avail_out = clampUInt(capacity);
        const unsigned int start = strm_.avail_out;
        for (;;) {
            refill();
            if (streamEnded_) {
                // refill() has already run, so no input left means the file ended just after a
                // whole stream.
                if (strm_.avail_in == 0) {
                    done_ = true;
                    return start - strm_.avail_out;
                }
                // libbz2 has no reset: a further stream needs a fresh decoder.
                char *const out = strm_.next_out;
                const unsigned int room = strm_.avail_out;
                char *const in = strm_.next_in;
                const unsigned int avail = strm_.avail_in;
                BZ2_bzDecompressEnd(&strm_);
                init();
                strm_.next_out = out;
                strm_.avail_out = room;
                strm_.next_in = in;
                strm_.avail_in = avail;
                streamEnded_ = false;
                // From now on a tail that is not bzip2 is ignored rather than refused.
                afterStream_ = true;
            }
            const unsigned int roomBefore = strm_.avail_out;
            const unsigned int inBefore = strm_.avail_in;
            const int ret = BZ2_bzDecompress(&strm_);
            if (ret == BZ_STREAM_END) {
                streamEnded_ = true;
            } else if (ret == BZ_MEM_ERROR) {
                throw ReadError(systemText(ENOMEM));
            } else if (ret == BZ_DATA_ERROR_MAGIC) {
                // Like bzip2 itself: what follows a whole stream without
                // being one is ignored.
                if (afterStream_) {
                    done_ = true;
                    return start - strm_.avail_out;
                }
                throw ReadError("Compressed data is not in the bzip2 format");
            } else if (ret != BZ_OK) {
                throw ReadError(kCorrupt);
            } else if (input_.eof() && strm_.avail_out == roomBefore && strm_.avail_in == inBefore) {
                throw ReadError(kTruncated);
            }
            if (strm_.avail_out == 0)
                return start;
        }
    }

private:
    void init()
    {
        // Zeroed first so that BZ2_bzDecompressInit finds null allocator fields and uses its
        // default allocator.
        strm_ = bz_stream{};
        if (BZ2_bzDecompressInit(&strm_, 0, 0) != BZ_OK)
            throw ReadError(systemText(ENOMEM));
    }

    void refill()
    {
        const char *next = strm_.next_in;
        std::size_t avail = strm_.avail_in;
        input_.refill(next, avail);
        strm_.next_in = const_cast<char *>(next);
        strm_.avail_in = static_cast<unsigned int>(avail);
    }

    CompressedInput input_;
    bz_stream strm_{};
    bool streamEnded_ = false;
    bool afterStream_ = false; // a whole stream was read
    bool done_ = false;
};

bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

Compression compression_for(std::string_view filename)
{
    // Lower-cased in ASCII, so "WORDS.GZ" is read as gzip; only the last extension counts, so
    // "a.gz.txt" is plain.
    std::string lower(filename);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (endsWith(lower, ".xz"))
        return Compression::Xz;
    if (endsWith(lower, ".gz"))
        return Compression::Gzip;
    if (endsWith(lower, ".bz2"))
        return Compression::Bzip2;
    return Compression::Plain;
}

std::unique_ptr<LineReader> LineReader::open(const std::string &path, Compression compression)
{
    // The file is opened and checked before any decoder is set up, so a missing file fails the
    // same way for every format.
    File file = File::open(path);
    switch (compression) {
    case Compression::Xz:
        return std::make_unique<XzReader>(std::move(file));
    case Compression::Gzip:
        return std::make_unique<GzipReader>(std::move(file));
    case Compression::Bzip2:
        return std::make_unique<Bzip2Reader>(std::move(file));
    case Compression::Plain:
        break;
    }
    // Plain, and any value outside the enumeration, get an undecoded reader.
    return std::make_unique<PlainReader>(std::move(file));
}

std::unique_ptr<LineReader> LineReader::from_fd(int fd)
{
    // The reader does not own the descriptor and never closes it.
    return std::make_unique<PlainReader>(File(fd, false));
}

LineReader::LineReader() : buffer_(new char[kChunk]) {}

LineReader::~LineReader() = default;

void LineReader::fill()
{
    // Drops consumed bytes by moving the unread ones to the front, so that the read can use all
    // the room after them.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t n = read_chunk(buffer_.get() + end_, kChunk - end_);
    if (n == 0)
        eof_ = true;
    end_ += n;
}

// After a CR that ended the text so far, a LF that follows belongs to it.
// False when more text must be read first to tell.
bool LineReader::takeLineEnd(std::size_t &scan)
{
    // Example: "ab\r" ending one fill and "\ncd" starting the next: the CR ends "ab", and this
    // drops the LF so that "cd" follows with no empty line between.
    if (!pendingCR_)
        return true;
    // The buffer is empty and more input may come, so the caller fills and asks again.
    if (begin_ == end_ && !eof_)
        return false;
    pendingCR_ = false;
    if (begin_ < end_ && buffer_[begin_] == '\n')
        ++begin_;
    scan = begin_;
    return true;
}

std::size_t LineReader::findLineEnd(std::size_t scan) const
{
    const char *const buf = buffer_.get();
    // Either byte ends a line; a CR followed by an LF is one line end, through skipLineEnd() or
    // takeLineEnd().
    while (scan < end_ && buf[scan] != '\n' && buf[scan] != '\r')
        ++scan;
    return scan;
}

void LineReader::skipLineEnd(std::size_t pos)
{
    begin_ = pos + 1;
    if (buffer_[pos] != '\r')
        return;
    // A CR as the last buffered byte: whether an LF follows shows only after the next fill, so
    // pendingCR_ defers the check; at end of file there is nothing to wait for.
    if (begin_ < end_)
        begin_ += buffer_[begin_] == '\n' ? 1 : 0;
    else
        pendingCR_ = !eof_;
}

// Sets `complete` when `part` finishes its line, and `ended` when a line end followed it; returns
// false once no line is left.
bool LineReader::next_part(std::string_view &part, bool &complete, bool &ended)
{
    std::size_t scan = begin_;
    for (;;) {
        if (!takeLineEnd(scan)) {
            fill();
            scan = begin_;
            continue;
        }
        const char *const buf = buffer_.get();
        const std::size_t pos = findLineEnd(scan);
        // A line end was found, or the input is used up, so the rest of the text is this line's
        // last or only part.
        if (pos < end_ || eof_) {
            // No text left and no part given out for this line means no further line; after
            // earlier parts an empty last part still comes, so the caller sees the line completed.
            if (pos == end_ && begin_ == end_ && !inParts_)
                return false;
            part = std::string_view(buf + begin_, pos - begin_);
            complete = true;
            ended = pos < end_;
            inParts_ = false;
            if (ended)
                skipLineEnd(pos);
            else
                begin_ = pos;
            return true;
        }
        // Half the buffer or more holds one unfinished line, so it goes out as an incomplete part
        // instead of growing the buffer; a 40 KiB line without its end goes out whole, since 40
        // KiB ≥ 32 KiB.
        if (end_ - begin_ >= kChunk / 2) {
            // Too little room to read on: hand out what there is.
            part = std::string_view(buf + begin_, end_ - begin_);
            complete = false;
            inParts_ = true;
            begin_ = end_;
            return true;
        }
        // The scan resumes past the bytes already searched, shifted by fill()'s move to the front.
        const std::size_t scanned = end_ - begin_;
        fill();
        scan = begin_ + scanned;
    }
}

std::size_t LineReader::read(char *buffer, std::size_t capacity)
{
    // Bytes already taken into the buffer by next_part() go first, so none are skipped; only an
    // empty buffer leads to reading straight into the caller's.
    if (begin_ < end_) {
        const std::size_t n = std::min(capacity, end_ - begin_);
        std::memcpy(buffer, buffer_.get() + begin_, n);
        begin_ += n;
        return n;
    }
    // A capacity of 0 does not call read_chunk(), whose 0 result would set eof_.
    if (eof_ || capacity == 0)
        return 0;
    const std::size_t n = read_chunk(buffer, capacity);
    eof_ = n == 0;
    return n;
}

} // namespace keyloom
