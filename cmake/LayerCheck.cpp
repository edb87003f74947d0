// Links a whole layer library and nothing above it: this fails when the layer
// calls code of a higher layer.
int main() { return 0; }
