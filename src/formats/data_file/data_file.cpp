/*
 * Converts the data file's header and streams its records through a word buffer. The header's
 * version decides how counts are stored and how long a record's head is. For each record, Next has
 * Need load first the head and then the whole record, and unpacks it into `record_`. That record
 * must survive between calls, because repeat runs in the code keep words of the one before.
 */
#include "formats/data_file/data_file.h"

#include "formats/data_file/record_codec.h"

namespace zq {
namespace {

constexpr std::string_view kDataKind = "IIDDFF..SSEERRIIEESS..AA..";
constexpr std::size_t kReadBufferWords = 64 * 1024;

// Files of versions 0 and 1 store their counts differently and give a record a one-word head.
constexpr bool IsEarlyVersion(std::uint16_t version) { return version < 2; }
// Marks an early record whose words follow as they are.
constexpr std::uint16_t kEarlyUncodedFlag = 0x8000;

template <typename Fields, typename Header>
void HeaderLayout(Fields fields, Header& header) {
  fields(102, header.variableCount);
  fields(106, header.version);
  fields(108, header.fileWords);
  fields(112, header.recordCount);
  fields(116, header.minShow);
  LayoutStampLayout(fields, header.layout);
  // The version must be laid out before this test, since a reader has only just filled it in.
  if (IsEarlyVersion(header.version)) {
    fields.template As<std::uint16_t>(104, header.recordWords);
  } else {
    fields(120, header.recordWords);
  }
}

// Its own inverse.
IdfHeader WithCountsInVersionOrder(IdfHeader header) {
  if (IsEarlyVersion(header.version)) {
    header.fileWords = HighWordFirst(header.fileWords);
    header.recordCount = HighWordFirst(header.recordCount);
  }
  return header;
}

}  // namespace

StoredBytes<kIdfHeaderBytes> EncodeIdfHeader(const IdfHeader& header) {
  StoredBytes<kIdfHeaderBytes> bytes{};
  // Works on a copy, so the caller's header keeps its counts in normal order.
  const IdfHeader stored = WithCountsInVersionOrder(header);
  EncodeCommonHeader(stored, kDataKind, FieldWriter{bytes});
  HeaderLayout(FieldWriter{bytes}, stored);
  return bytes;
}

std::optional<IdfHeader> DecodeIdfHeader(const StoredBytes<kIdfHeaderBytes>& bytes) {
  IdfHeader stored;
  if (!DecodeCommonHeader(FieldReader{bytes}, kDataKind, stored)) return std::nullopt;
  HeaderLayout(FieldReader{bytes}, stored);
  return WithCountsInVersionOrder(stored);
}

// The room for one longest packed record on top lets any record of valid length fit, wherever
// reading stands.
IdfRecordReader::IdfRecordReader(platform::File& file, const IdfHeader& header)
    : file_(file),
      version_(header.version),
      buffer_(kReadBufferWords + MaxPackedWords(header.recordWords)),
      record_(header.recordWords) {}

IdfRecordReader::Result IdfRecordReader::Need(std::size_t words) {
  if (end_ - next_ >= words) return Result::Ok;
  if (words > buffer_.size()) return Result::Damaged;

  // Moves the unread words to the front, which makes room behind them and invalidates earlier
  // positions in the buffer.
  std::copy(buffer_.begin() + next_, buffer_.begin() + end_, buffer_.begin());
  end_ -= next_;
  next_ = 0;
  const std::span room = std::span(buffer_).subspan(end_);
  const std::int64_t bytes =
      file_.ReadAt(fileOffset_, {reinterpret_cast<std::uint8_t*>(room.data()), room.size_bytes()});
  if (bytes < 0) return Result::ReadFailed;
  fileOffset_ += bytes;
  end_ += bytes / 2;
  return end_ >= words ? Result::Ok : Result::Damaged;
}

IdfRecordReader::Result IdfRecordReader::Next() {
  const bool early = IsEarlyVersion(version_);
  const std::size_t headWords = early ? 1 : kPackedCountWords;
  if (const Result result = Need(headWords); result != Result::Ok) return result;

  const std::uint16_t first = buffer_[next_];
  // An early count includes its head, a later one does not: 0x8005 is an uncoded record of 5 words
  // with 4 behind the head, while the words 5 and 1 mean 65,541 words behind the head.
  const std::size_t words = early ? first & ~kEarlyUncodedFlag
                                  : headWords + (first | std::size_t{buffer_[next_ + 1]} << 16);
  // An early count of 0 would wrap the subtraction below and never advance.
  if (words < headWords) return Result::Damaged;
  if (const Result result = Need(words); result != Result::Ok) return result;

  // Taken only after the second Need, which may have moved the words.
  const std::span code = std::span(buffer_).subspan(next_ + headWords, words - headWords);
  next_ += words;
  if (early && (first & kEarlyUncodedFlag) != 0) {
    if (code.size() < record_.size()) return Result::Damaged;
    std::copy_n(code.begin(), record_.size(), record_.begin());
    return Result::Ok;
  }
  return TX_DecodeIdfRecord(code, record_) ? Result::Ok : Result::Damaged;
}

}  // namespace zq
