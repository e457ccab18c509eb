// Carries the test executables' shared precompiled header (cmake/Airhost.cmake); never run.
int main() { return 0; }
