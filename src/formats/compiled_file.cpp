/*
 * Lays out the header fields that both compiled files share, and lets stored records be read only
 * where they lie wholly within the file.
 */
#include "formats/compiled_file.h"

namespace zq {
namespace {

constexpr std::size_t kKindOffset = 8;

template <typename Fields, typename Header>
void CommonLayout(Fields fields, Header& header) {
  fields.Text(16, 8, '.', header.version);
  fields.Text(144, 80, ' ', header.runTitle);
  fields.template As<std::uint16_t>(256, header.errorLevel);
}

}  // namespace

void EncodeCommonHeader(const CompiledFileHeader& header, std::string_view kind, FieldWriter out) {
  out.Put(0, "ZOV.....");
  out.Put(kKindOffset, kind);
  out.Put(24, "0256....");  // Words per sector.
  CommonLayout(out, header);
}

bool DecodeCommonHeader(FieldReader in, std::string_view kind, CompiledFileHeader& header) {
  // The header is filled even when the kind does not match, so its contents count only if the
  // result is true.
  CommonLayout(in, header);
  return in.Holds(kKindOffset, kind);
}

bool LiesWithinFile(RunContext& run, FileUnit unit, FilePosition position, std::int64_t bytes) {
  // Positions start at 1: in a file of 100 bytes, 10 bytes fit at position 91 but not at 92.
  return position >= 1 && bytes >= 0 && position - 1 + bytes <= FLSIZE(run, unit);
}

bool ReadStored(RunContext& run, FileUnit unit, FilePosition position,
                std::span<std::uint8_t> bytes) {
  return LiesWithinFile(run, unit, position, std::ssize(bytes)) &&
         FLGETS(run, unit, position, bytes) == 0;
}

}  // namespace zq
