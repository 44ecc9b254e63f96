// The source of the hosts of the test programs' shared precompiled headers (tests/CMakeLists.txt):
// empty, the header is what the host compiles.
