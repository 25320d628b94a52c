// The single tests that conditions are made of.
#pragma once

#include <optional>

#include "compiler/conditions/condition.h"

namespace zq::compiler {

// Completes the operand just read with its indexes or substring. Nothing is loaded yet.
std::optional<Subject> ReadSubject(Condition& condition, Variable operand);

// Loads a number into register A or the value register, and a repeated field into list B.
void LoadSubject(COMRTI& rt, const Variable& operand);

// Whether LoadSubject leaves the operand in register A.
bool LoadsInteger(const Variable& operand);

// A test of the subject: codes, punches, a range, "<", ">", B, M, S or C.
Outcome CompileSubjectTest(Condition& condition);

// The item of a DEFINE that is only an operand, and stands for all its codes.
Outcome CompileCodeList(Condition& condition);

// "$" name after the "/" of an M subject: whether the code with that number is set.
Outcome CompileCodeNumberTest(Condition& condition);

// "." relation "." operand, after the subject.
Outcome CompileRelation(Condition& condition);

// Brings the subject into the second text register, unless it is there already.
void LoadComparedText(Condition& condition, const Subject& subject);

// Checks that the test is an item of a DEFINE all by itself, as T, F and shorters must be.
[[nodiscard]] int RequireWholeItem(Condition& condition);

// For `return` from a test.
Outcome FailTest(COMRTI& rt, RunMessage diagnostic);
Outcome CodesListed(COMRTI& rt, std::int64_t codes);

}  // namespace zq::compiler
