#pragma once
// pitlark-cli discover beside the barest broadcast loop (BareDiscover.cpp), in a network namespace
// of the benchmark's own: one responder answers each query from 1,000 addresses at once. Prints
// whether the engine's pass ended within the timeout + 0.1 s with no reply lost, and the ratio.
void RunDiscoverBench(int repetitions, double timeoutSeconds);
