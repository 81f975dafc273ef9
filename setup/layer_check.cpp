// Nothing to run: the host build links this with all of one of setup's layers and the
// layers below it (setup/CMakeLists.txt), which succeeds only while no layer calls one
// above it.
int main() { return 0; }
