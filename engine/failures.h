// What an engine operation could not do, as values. An allocation it could not make is a
// Status of StatusCode::OutOfMemory whose reason is the operation's text ("Malloc img
// Fail"). Every operation that allocates takes a Failures* (null: nobody is told) and adds
// its failures to it in the order they came; the windows show each one as a box
// (AllocationNotice), the batch gives them with the photo's result.
#pragma once

#include "platform/messages/notice.h"
#include "platform/status/status.h"

namespace engine {

using Failures = tandrel::StatusList;

// The failure of an allocation reported with text ("Malloc img Fail").
tandrel::Status AllocationFailure(const char* text);

// The box the programs show for it: its text, caption "ERROR", stop icon, OK.
tandrel::Notice AllocationNotice(const tandrel::Status& failure);

}  // namespace engine
