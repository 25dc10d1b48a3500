// Empty: the layer-check libraries exist only to be linked with every object
// of one layer and nothing above it.
