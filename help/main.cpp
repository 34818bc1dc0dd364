// tulmar: the help viewer that Kalvex starts.
int main() { return 0; }
