// A program that does nothing, built and linked as chtconv is: the floor of
// starting a process of ours, beside which the benchmarks time a small
// conversion.
int main() { return 0; }
