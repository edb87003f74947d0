// The web page's module. The bridge (src/web) holds everything the page
// calls; the module itself starts nothing: core.js starts the window.
int main() { return 0; }
