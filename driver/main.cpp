#include "driver/driver.h"

int main(int argc, char** argv) { return levelc::run(argc, argv); }
