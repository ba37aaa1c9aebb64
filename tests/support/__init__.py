"""What the tests share, a module for each concern: tests/README.md maps
them, and where a test for each behaviour goes."""
