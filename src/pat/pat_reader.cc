#include "pat/pat_reader.h"

#include "pat/pat_reader_steps.h"

// The conversion's reader, whose observer does nothing.
template class BasicPatReader<UnobservedReading>;
