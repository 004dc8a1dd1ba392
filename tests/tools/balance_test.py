#!/usr/bin/env python3
"""The balance lab's own arithmetic: which courses a sweep plays and what the report calls the worst stage."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import balance  # noqa: E402


class SweepSeeds(unittest.TestCase):
    def test_no_two_sampled_runs_share_a_seed(self):
        # Run k of a sweep plays seed S + k - 1; sweeps of neighbouring stages must not replay each other's
        # courses, or the sample is far smaller than it says.
        runs = 50
        seen = set()
        for stage in balance.parse_stages("1-300"):
            for seed in range(1, 6):
                block = set(range(balance.sweep_seed(stage, seed), balance.sweep_seed(stage, seed) + runs))
                self.assertEqual(len(seen & block), 0, f"stage {stage} seed {seed} replays another sweep's runs")
                seen |= block


class Targets(unittest.TestCase):
    def measured(self, rates):
        return {name: (text, met) for name, text, met in balance.targets({"campaigns": []}, rates)}

    def test_worst_stage_is_the_one_nearest_a_real_bound(self):
        rates = {"idle": {1: 1.0, 2: 1.0, 6: 0.0, 10: 0.07, 20: 0.02},
                 "random": {6: 0.12, 10: 0.0},
                 "casual": {6: 0.60, 10: 0.84, 15: 0.55},
                 "greedy": {1: 1.0, 6: 0.97, 10: 1.0}}
        got = self.measured(rates)
        cases = [  # (target, measured, met)
            ("idle clears <= 10% on 6-300 at A(s)", "3/3 stages; worst: stage 10 at 7%", True),
            ("random clears <= 10% on 6-300 at A(s)", "1/2 stages; worst: stage 6 at 12%", False),
            ("casual clears 50-85% on 6-300 at A(s)", "3/3 stages; worst: stage 10 at 84%", True),
            ("greedy clears >= 95% on every stage at A(s)", "3/3 stages; worst: stage 6 at 97%", True),
            ("idle clears stages 1-3", "2/2 stages; worst: stage 1 at 100%", True),
        ]
        for name, text, met in cases:
            with self.subTest(name):
                self.assertEqual(got[name], (text, met))


if __name__ == "__main__":
    unittest.main()
