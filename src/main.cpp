// Process entry of the container-service plug-in.
int main() { return 0; }
