// Carries a version block with only FileVersion and ProductName for the
// About box test; never run.
int main() { return 0; }
