/*
 * Emits literals with their length and their bytes packed into words; rtlit measures the length it
 * returns after conversion to wide text, so it can differ from the emitted byte count.
 */
#include "compiler/expressions/literals.h"

#include <string>

#include "compiler/code/emitter.h"
#include "compiler/reader/constants.h"
#include "compiler/work_area.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::compiler {

std::optional<int> rtlit(COMRTI& rt) {
  const auto text = ReadLiteral(rt);
  if (!text) return std::nullopt;
  EmitLiteral(rt, *text);
  return static_cast<int>(TextToWide(rt.run, *text).size());
}

void EmitLiteral(COMRTI& rt, std::string_view text) {
  // Rounds up to whole words: 5 bytes take 3 words, padded to 6 bytes, while the operand still
  // says 5.
  const std::size_t words = (text.size() + 1) / 2;
  OBJECT(rt, Opcode::OP_TEXTLIT, words, text.size());
  OBJECTN(rt, Pack(CopyPadded(text, 2 * words)));
}

}  // namespace zq::compiler
