// The move tests' table helpers, built into this test program as well.
#include "moves/MoveTable.cpp"
