// The internal data file: a header, then one coded record for each accepted respondent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/layout_stamp.h"
#include "formats/result_file.h"
#include "platform/file_system.h"

namespace zq {

inline constexpr std::size_t kIdfHeaderBytes = 200;
inline constexpr std::uint16_t kIdfVersion = 4;
inline constexpr std::uint32_t kMaxIdfRecordWords = 300'000;

struct IdfHeader : ResultFileHeader {
  std::uint16_t variableCount = 0;
  std::uint16_t version = kIdfVersion;
  std::uint32_t fileWords = kIdfHeaderBytes / 2;  // The header included; modulo 2^32.
  std::uint32_t recordCount = 0;
  std::uint32_t recordWords = 0;
  LayoutStamp layout;  // Of the variables that the records hold.
};

StoredBytes<kIdfHeaderBytes> EncodeIdfHeader(const IdfHeader& header);

// Nothing when the bytes are not those of a data file.
std::optional<IdfHeader> DecodeIdfHeader(const StoredBytes<kIdfHeaderBytes>& bytes);

// Streams the records of one file, which must outlive it and not be moved in between.
class IdfRecordReader {
 public:
  enum class Result { Ok, ReadFailed, Damaged };  // A file that ends too early is damaged.

  // The caller has checked the header's words per record.
  IdfRecordReader(platform::File& file, const IdfHeader& header);

  // Decodes the next record. The caller counts them against the header's number.
  [[nodiscard]] Result Next();

  std::span<const std::uint16_t> record() const { return record_; }

  // The file's words up to the end of the latest record, counted as its header counts them.
  std::uint32_t WordsRead() const {
    return static_cast<std::uint32_t>(fileOffset_ / 2 - (end_ - next_));
  }

 private:
  // Makes at least that many unread words available.
  Result Need(std::size_t words);

  platform::File& file_;
  std::uint16_t version_;
  std::int64_t fileOffset_ = kIdfHeaderBytes;
  std::vector<std::uint16_t> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::vector<std::uint16_t> record_;
};

}  // namespace zq
