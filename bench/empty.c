/* The least a static program costs: start-up and exit alone. */
int main(void) { return 0; }
