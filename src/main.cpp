// The command line: boots a machine, wires the console, runs the program.
int main() { return 0; }
