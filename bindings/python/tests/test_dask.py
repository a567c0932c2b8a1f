"""The package as the partition function of a dataframe engine: Dask's distributed scheduler
with two worker processes spells a column with spell_many in map_partitions, and the words are
the command's. Skipped when Debian's python3-distributed or python3-pandas is missing
(scripts/bootstrap installs them)."""

from __future__ import annotations

import json
import os
import pickle
import subprocess

import pytest

distributed = pytest.importorskip(
    "distributed", reason="Dask's distributed scheduler (Debian: python3-distributed) missing")
dd = pytest.importorskip("dask.dataframe", reason="dask.dataframe (Debian: python3-dask) missing")
pd = pytest.importorskip("pandas", reason="pandas (Debian: python3-pandas) missing")

import vorlune  # noqa: E402

# Debian's tornado warns about its own event-loop calls that distributed makes.
pytestmark = pytest.mark.filterwarnings("ignore::DeprecationWarning:tornado")

# Amounts as a ledger holds them, with the odd ones a bulk job meets: words, a box, the limit.
AMOUNTS = [f"{n * 7919 % 100000}.{n * 37 % 100:02d}" for n in range(1, 41)] + [
    "0", "1,234.50", "-5", "abc", "", "922337203685477", "1e400"]


def _command_words(numbers: list[str]) -> list[str | None]:
    run = subprocess.run([os.environ["VORLUNE_CLI"], "spell", "--currency", "--json", "--",
                          *numbers], capture_output=True, check=False)
    return [json.loads(line)["result"] for line in run.stdout.decode("utf-8").splitlines()]


def test_workers_spell_a_column_as_the_command_does() -> None:
    # Nested, so that the scheduler ships it by value: workers cannot import the test module.
    def spell_partition(numbers: pd.Series) -> pd.Series:
        results = vorlune.spell_many(list(numbers), currency=True)
        return pd.Series([r.text for r in results], index=numbers.index, dtype=object)

    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        frame = dd.from_pandas(pd.DataFrame({"amount": AMOUNTS}), npartitions=4)
        words = frame["amount"].map_partitions(spell_partition, meta=("amount", object))
        spelled = words.compute().tolist()
        # Results made in a worker come back pickled.
        results = client.submit(lambda numbers: vorlune.spell_many(numbers, currency=True),
                                AMOUNTS).result()
        workers = client.run(lambda: (os.getpid(), vorlune.__file__))

    assert spelled == _command_words(AMOUNTS)
    assert [r.text for r in results] == spelled
    assert pickle.loads(pickle.dumps(results)) == results
    assert len(workers) == 2
    assert all(pid != os.getpid() for pid, _ in workers.values())
