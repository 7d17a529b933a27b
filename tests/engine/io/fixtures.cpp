/*
 * Builds word-list images at test time by running the xz, gzip and bzip2 libraries on given text.
 * compress picks the format. deflateGzip streams a chunk over and over so large gzip images are
 * made without holding their uncompressed text. xz_with_huge_dictionary makes a normal xz image
 * and then rewrites its block header in place. write_file stores any image as a file.
 */
#include "fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

namespace keyloom::test {

std::string xz_compress(std::string_view text)
{
    // The buffer is sized by lzma_stream_buffer_bound, so one call to the encoder at preset 1
    // always fits, and it is trimmed afterwards to the bytes written.
    std::string out(lzma_stream_buffer_bound(text.size()), '\0');
    std::size_t size = 0;
    if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr,
                                reinterpret_cast<const std::uint8_t *>(text.data()), text.size(),
                                reinterpret_cast<std::uint8_t *>(out.data()), &size, out.size())
        != LZMA_OK)
        throw std::runtime_error("xz compression failed");
    out.resize(size);
    return out;
}

namespace {

// Feeds deflate `count` bytes from `chunk`, repeated, and returns the image.
std::string deflateGzip(std::string_view chunk, std::size_t count)
{
    z_stream strm{};
    // Window bits of 16 + MAX_WBITS give a gzip wrapper rather than raw zlib.
    if (deflateInit2(&strm, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip compression failed");
    std::string out;
    std::vector<char> buffer(64 * 1024);
    std::size_t left = count;
    int flush = Z_NO_FLUSH;
    // Each pass feeds up to chunk.size() bytes from the start of chunk, and the last pass finishes
    // the stream; with a 1 MiB chunk and a count of 2.5 MiB the passes take 1, 1 and 0.5 MiB, and
    // a count of 0 yields an empty gzip stream at once.
    do {
        const std::size_t take = std::min(left, chunk.size());
        strm.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.data()));
        strm.avail_in = static_cast<uInt>(take);
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // Output is drained until deflate leaves room in the buffer, which means the input of this
        // pass has been consumed.
        do {
            strm.next_out = reinterpret_cast<Bytef *>(buffer.data());
            strm.avail_out = static_cast<uInt>(buffer.size());
            deflate(&strm, flush);
            out.append(buffer.data(), buffer.size() - strm.avail_out);
        } while (strm.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&strm);
    return out;
}

} // namespace

std::string gzip_compress(std::string_view text)
{
    return deflateGzip(text, text.size());
}

std::string gzip_of_repeated(std::string_view unit, std::size_t count)
{
    std::string chunk;
    // The chunk is whole copies of unit and at least 1 MiB long, so repeating it keeps the units
    // aligned and only the final pass can cut a copy short.
    while (chunk.size() < std::size_t{1} << 20)
        chunk += unit;
    return deflateGzip(chunk, count);
}

std::string bzip2_compress(std::string_view text)
{
    // The output bound is the input plus 1 percent plus 600 bytes; size goes in as the capacity
    // and comes back as the compressed length.
    unsigned int size = static_cast<unsigned int>(text.size() + text.size() / 100 + 600);
    std::string out(size, '\0');
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char *>(text.data()),
                                 static_cast<unsigned int>(text.size()), 1, 0, 0)
        != BZ_OK)
        throw std::runtime_error("bzip2 compression failed");
    out.resize(size);
    return out;
}

std::string compress(Compression compression, std::string_view text)
{
    switch (compression) {
    case Compression::Xz:
        return xz_compress(text);
    case Compression::Gzip:
        return gzip_compress(text);
    case Compression::Bzip2:
        return bzip2_compress(text);
    case Compression::Plain:
        break;
    }
    return std::string(text);
}

std::string xz_with_huge_dictionary(std::string_view text)
{
    std::string image = xz_compress(text);
    // The first block header follows the stream header directly.
    auto *const header = reinterpret_cast<std::uint8_t *>(image.data()) + LZMA_STREAM_HEADER_SIZE;

    lzma_stream_flags flags;
    if (lzma_stream_header_decode(&flags, reinterpret_cast<const std::uint8_t *>(image.data())) != LZMA_OK)
        throw std::runtime_error("bad stream header");
    lzma_filter filters[LZMA_FILTERS_MAX + 1];
    lzma_block block{};
    block.version = 0;
    block.check = flags.check;
    block.filters = filters;
    block.header_size = lzma_block_header_size_decode(header[0]);
    if (lzma_block_header_decode(&block, nullptr, header) != LZMA_OK)
        throw std::runtime_error("bad block header");
    // The LZMA2 options decoded from the header get a dictionary of 1 GiB before the header is
    // re-encoded in place, which also refreshes its CRC.
    static_cast<lzma_options_lzma *>(filters[0].options)->dict_size = std::uint32_t{1} << 30;
    const std::uint32_t size = block.header_size;
    const lzma_ret encoded = lzma_block_header_encode(&block, header);
    for (lzma_filter *f = filters; f->id != LZMA_VLI_UNKNOWN; ++f)
        std::free(f->options);
    // The header must keep its size, or the compressed data after it would no longer start where
    // the header says.
    if (encoded != LZMA_OK || block.header_size != size)
        throw std::runtime_error("cannot rewrite block header");
    return image;
}

bool write_file(const std::string &path, std::string_view bytes)
{
    // Opening truncates; if opening fails, the write and flush fail too and false is returned.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

} // namespace keyloom::test
