// Program entry (placeholder until the frame loop lands).
int main() { return 0; }
