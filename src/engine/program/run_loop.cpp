#include "engine/program/run_loop.h"

#include "engine/data_file/data_file_reader.h"
#include "engine/data_file/data_file_writer.h"
#include "engine/faults.h"
#include "engine/input/input.h"
#include "engine/input/input_files.h"
#include "engine/interpreter/control_opcodes.h"
#include "engine/record/counters.h"
#include "engine/record/variables.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// A record that jumps out of the current block waits there while the block goes on with the others.
Flow ResolveJump(COMTXI& tx) {
  PumpMessages(tx.run);
  Control& control = tx.control;
  control.resume = tx.program.At(control.jumpTarget);
  if (control.resume == nullptr) return Flow::Fault;
  if (!control.block || control.block->Holds(control.jumpTarget)) return Flow::Resume;
  RecordProgress& progress = tx.records.progress[tx.records.index];
  progress.state = RecordProgress::State::Waiting;
  progress.waitsAt = control.resume->position;
  return ResumeBlock(tx, tx.records.index + 1);
}

Flow ReportFault(COMTXI& tx, const Instruction& in) {
  if (tx.stage.type == StageType::Data) ShowReadProgress(tx.run, tx.input);
  ReportFaultyCode(tx.run, tx.errors, in.position, static_cast<int>(in.opcode));
  return Flow::EndStage;
}

// From the first instruction to one that ends the record, the batch or the stage.
Flow RunCode(COMTXI& tx) {
  const RunContext& run = tx.run;
  const Instruction* in = tx.program.instructions.data();
  tx.control.block.reset();
  while (!Stopped(run)) {
    tx.control.executing = in;
    Flow flow = in->handler(tx, *in);
    if (flow == Flow::Next) {
      ++in;
      continue;
    }
    if (flow == Flow::Jump) flow = ResolveJump(tx);
    if (flow == Flow::Fault) return ReportFault(tx, *in);
    if (flow != Flow::Resume) return flow;
    in = tx.control.resume;
  }
  return Flow::EndStage;
}

void StartRecord(COMTXI& tx) {
  tx.control.checkpoint = 0;
  TX_BumpCounter(tx, BuiltIn::XCNTSD);
  tx.raw.Blank(0, tx.raw.Size());
  ClearVariables(tx);
  ClearRecordErrors(tx);
  StartInputRecord(tx.input);
  TX_WriteBack(tx, kRecordMarkLevel);
}

void RunDataStage(COMTXI& tx) {
  ShowProgress(tx.run, "Reading data");
  const bool mayStandStill = TX_ReadsWithoutTaking(tx);
  do {
    StartRecord(tx);
  } while (RunCode(tx) == Flow::EndRecord && !PumpMessages(tx.run) &&
           !(mayStandStill && TX_InputStoodStill(tx)));
}

void ShowPass(COMTXI& tx, std::int64_t pass) {
  const std::string line = Format("Tables pass %lld of %lld", static_cast<long long>(pass),
                                  static_cast<long long>(tx.idf.reader.passes));
  SetStatusLine(tx.run, 2, line);
  ShowProgress(tx.run, line);
}

// Marks the records that have reached the end of the code, and tells whether any has not.
bool AnyRecordWaits(Records& records) {
  bool waits = false;
  for (RecordProgress& record : std::span(records.progress).first(records.loaded)) {
    if (record.state == RecordProgress::State::Following) {
      record.state = RecordProgress::State::Finished;
    }
    waits |= record.state == RecordProgress::State::Waiting;
  }
  return waits;
}

// GO BACK can leave a record waiting for an earlier block, so the code runs until none does.
Flow RunBatch(COMTXI& tx, std::int64_t pass) {
  for (bool again = false;; again = true) {
    ShowPass(tx, pass);
    tx.control.recordResumed = false;
    const Flow flow = RunCode(tx);
    if (flow != Flow::NextBatch || !AnyRecordWaits(tx.records)) return flow;
    // What the records wait for then lies in no block.
    if (again && !tx.control.recordResumed) return ReportFault(tx, *tx.control.executing);
  }
}

void RunTablesStage(COMTXI& tx) {
  ShowProgress(tx.run, "Incrementing tables");
  for (std::int64_t pass = 1; !PumpMessages(tx.run) && TX_ReadIdfBatch(tx); ++pass) {
    const Flow flow = tx.control.loopsBlocks ? RunBatch(tx, pass) : RunCode(tx);
    if (flow != Flow::NextBatch) return;
  }
}

}  // namespace

void TX_ExecuteStage(COMTXI& tx) {
  if (tx.stage.type == StageType::Data) {
    RunDataStage(tx);
  } else if (tx.stage.type == StageType::Tables) {
    RunTablesStage(tx);
  } else {
    ShowProgress(tx.run, "Manipulating tables");
    RunCode(tx);
  }
}

}  // namespace zq::engine
