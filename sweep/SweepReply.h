#pragma once
// One status reply datagram as the engine reads it, for a query to one server and for a broadcast
// alike: cut at its first zero byte and decoded by the window's decoder; an empty datagram or the
// text "NULL" counts as no reply, as in the window, and one over 1024 bytes as an error.
#include "sweep/Sweep.h"

// Fills status, error, reply, texts and fields of result from the datagram's bytes as received
// (kReplyBufferSize + 1 of them at most) and its whole length.
void ReadSweepReply(const char* datagram, int length, SweepResult& result);
