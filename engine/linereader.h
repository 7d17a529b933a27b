#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace keyloom {

enum class Compression { Plain, Xz, Gzip, Bzip2 };

/// The decompressor for a file, chosen by the lower-cased ending of its name:
/// ".xz", ".gz", ".bz2", anything else plain text. Only the last ending counts.
Compression compression_for(std::string_view filename);

/// A word list could not be opened or read. what() is the description of the
/// failure, as shown after "Reason: " in the readers' messages.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Streams the (decompressed) text of a word list one line at a time; the
/// whole text is never held in memory.
class LineReader {
public:
    /// Opens `path` exactly as given, through the decompressor `compression`.
    /// Throws ReadError when the file cannot be opened (missing, a folder, no
    /// permission).
    static std::unique_ptr<LineReader> open(const std::string &path, Compression compression);
    /// Reads plain text from a descriptor that the reader does not own or close.
    static std::unique_ptr<LineReader> from_fd(int fd);

    virtual ~LineReader();

    /// Next line without its line end, in parts: LF, CR LF and a lone CR each
    /// end a line, and a line that would not fit the reader's buffer comes in
    /// several parts, so that no line is held whole and a line may be of any
    /// length. `complete` is false for each part but the last of its line;
    /// `ended`, for that last part, is false only for a last line that no line
    /// end follows. Lines shorter than 32 KiB come in one part. Returns false at
    /// the end of the text. Throws ReadError on a read error and on data the
    /// decompressor rejects (corrupt, truncated, over its memory limit of
    /// 128 MiB). `part` stays valid until the next call.
    bool next_part(std::string_view &part, bool &complete, bool &ended);

    /// The (decompressed) bytes as they come, without splitting lines, for
    /// callers that only copy or count them; not to be mixed with next_part().
    /// Returns 0 at the end; throws ReadError like next_part().
    std::size_t read(char *buffer, std::size_t capacity);

protected:
    LineReader();
    /// Fills `buffer` with up to `capacity` bytes of text; 0 at the end.
    virtual std::size_t read_chunk(char *buffer, std::size_t capacity) = 0;

private:
    void fill();
    bool takeLineEnd(std::size_t &scan);
    /// The first CR or LF at or after `scan`, or end_.
    std::size_t findLineEnd(std::size_t scan) const;
    /// Moves past the line end at `pos`: LF, CR or CR LF, also when the LF
    /// of a CR LF is still to be read.
    void skipLineEnd(std::size_t pos);

    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0; // start of unread text in buffer_
    std::size_t end_ = 0;   // end of valid text in buffer_
    bool eof_ = false;
    bool pendingCR_ = false; // a CR ended the last chunk: swallow a following LF
    bool inParts_ = false; // next_part() gave the first parts of a line, not its last
};

} // namespace keyloom
